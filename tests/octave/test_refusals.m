% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_refusals(show)
% Every public function of the toolbox refuses hostile arguments with an
% error of its own: an identifier NAME:reason and a message that names the
% argument (or the option, or the file) it refuses. One table over every
% function of toolbox/*.m: each function's good call, and for each of its
% arguments the values that must be refused (other classes, sparse,
% complex, empty, NaN and Inf where a whole number goes, values out of
% range), each put in turn into the good call; then bad option names and
% counts of arguments. The four one-scale plug-ins dyfwd1, dyfwd2, dyinv1
% and dyinv2 keep their fixed messages without identifier and are left out
% (plugins_refusals holds them). TEST_REFUSALS(true) prints every row.
  if nargin < 1
    show = false;
  end
  exempt = {'dyfwd1', 'dyfwd2', 'dyinv1', 'dyinv2', 'Contents'};

  [entries, folder] = function_entries();
  cleanup = onCleanup(@() remove_folder(folder));
  toolbox = fileparts(which('dycascade1'));
  listed = dir(fullfile(toolbox, '*.m'));
  [~, names] = cellfun(@fileparts, {listed.name}, 'UniformOutput', false);
  failures = {};
  missing = setdiff(names, [{entries.name}, exempt]);
  if ~isempty(missing)
    failures{end + 1} = sprintf('no rows for %s', strjoin(missing, ', '));
  end
  % The installed toolbox has no build_plugins: the rows of the functions
  % this folder holds.
  rows = table_rows(entries(ismember({entries.name}, names)));
  for r = 1:numel(rows)
    row = rows(r);
    [problem, text] = check_row(row);
    if show && (show == 1 || ~isempty(problem))
      printf('%-60s %s\n', row.what, text);
    end
    if ~isempty(problem)
      failures{end + 1} = sprintf('%s: %s', row.what, problem); %#ok<AGROW>
    end
  end
  if ~isempty(failures)
    error('test_refusals:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  printf('test_refusals: passed (%d refusals)\n', numel(rows));
end

% The call of ROW must end in an error whose identifier begins with NAME:
% and whose message holds ROW.word; PROBLEM is empty when it does.
function [problem, text] = check_row(row)
  problem = '';
  outputs = cell(1, row.nout);
  try
    evalc('[outputs{:}] = row.call();');
    text = 'served';
    problem = 'served';
    return;
  catch err
  end
  text = sprintf('<%s> %s', err.identifier, strtok(err.message, "\n"));
  if ~strncmp(err.identifier, [row.name ':'], numel(row.name) + 1) || numel(err.identifier) == numel(row.name) + 1
    problem = sprintf('identifier "%s", want %s:reason (%s)', err.identifier, row.name, err.message);
  elseif ~any(cellfun(@(w) ~isempty(strfind(err.message, w)), row.words))
    problem = sprintf('message "%s" names none of %s', err.message, strjoin(row.words, ', '));
  end
end

% One row per hostile call: the function, the call in words, a handle that
% makes it, and the word its message must hold.
function rows = table_rows(entries)
  rows = struct('name', {}, 'what', {}, 'call', {}, 'words', {}, 'nout', {});
  for s = 1:numel(entries)
    entry = entries(s);
    fn = str2func(entry.name);
    for k = 1:rows_of(entry.slots)
      [where, word, values] = entry.slots{k, :};
      for v = 1:rows_of(values)
        [value, label] = values{v, :};
        args = entry.args;
        if ischar(where)
          args = [args, {where, value}];
        else
          args{where} = value;
        end
        % A refused file or folder may be named by its name.
        words = {word};
        if ischar(value) && ~isempty(value)
          words{2} = value;
        end
        rows(end + 1) = row(entry.name, sprintf('%s: %s %s', entry.name, word, label), @() fn(args{:}), words); %#ok<AGROW>
      end
    end
    for k = 1:rows_of(entry.extra)
      [args, word, label] = entry.extra{k, :};
      rows(end + 1) = row(entry.name, sprintf('%s: %s', entry.name, label), @() fn(args{:}), {word}); %#ok<AGROW>
    end
    args = entry.args;
    rows(end + 1) = row(entry.name, sprintf('%s: %d outputs', entry.name, entry.nout + 1), @() fn(args{:}), ...
                        {'output'}, entry.nout + 1); %#ok<AGROW>
  end
end

function r = row(name, what, call, words, nout)
  if nargin < 5
    nout = 1;
  end
  r = struct('name', name, 'what', what, 'call', call, 'words', {words}, 'nout', nout);
end

function n = rows_of(c)
  n = size(c, 1);
end

% For each function: its good call and, per argument (a position, or the
% name of an option appended to the good call), the word its refusal must
% name and the values to refuse; EXTRA holds whole calls (bad option
% names, counts of arguments) with their word.
function [entries, folder] = function_entries()
  rand('state', 5);
  x = rand(1, 64);
  X = rand(24, 20);
  [l1, d1] = dycascade1(x, 2);
  [L2, H2, V2] = dycascade2(X, 2);
  [L0, D0] = dyfwd1(x, 1);
  [L0b, H0, V0] = dyfwd2(X, 1);
  % A scratch folder, and a file where a folder is expected.
  folder = tempname();
  mkdir(folder);
  blocked = fullfile(folder, 'file');
  fid = fopen(blocked, 'w');
  fclose(fid);
  tiny = fullfile(folder, 'tiny.png');
  imwrite(uint8(255 * X(1:8, 1:8)), tiny);

  % Hostile values by kind of argument.
  arrays = {
    sparse(X),            'sparse'
    complex(X, 1),        'complex'
    {X},                  'cell'
    struct('x', X),       'struct'
    'abc',                'char'
    @sin,                 'function handle'
    int32(X),             'int32'
  };
  signals = [arrays; {rand(4, 5), 'a matrix'}];
  counts = {
    NaN,        'NaN'
    Inf,        'Inf'
    -1,         '-1'
    1.5,        '1.5'
    [],         'empty'
    [2 2],      'a vector'
    2 + 1i,     'complex'
    sparse(2),  'sparse'
    '2',        'char'
    {2},        'cell'
    struct(),   'struct'
    @sin,       'function handle'
  };
  flags = {
    NaN,            'NaN'
    [],             'empty'
    [true false],   'a vector'
    'yes',          'char'
    {true},         'cell'
    struct(),       'struct'
    @sin,           'function handle'
    1i,             'complex'
  };
  positives = {
    0,          '0'
    -1,         '-1'
    NaN,        'NaN'
    [],         'empty'
    [1 2],      'a vector'
    1i,         'complex'
    'a',        'char'
    {1},        'cell'
  };
  iterationCounts = [counts; {0.5, '0.5'}];
  methods = {
    'fast',     'an unknown name'
    3,          'a number'
    {'lsq'},    'cell'
    '',         'empty'
  };
  tileSizes = {
    [0 8],      'zero'
    [NaN 8],    'NaN'
    [Inf 8],    'Inf'
    [8.5 8],    'fraction'
    [8 8 8],    'three numbers'
    'ab',       'char'
    {8 8},      'cell'
    [8 8] + 1i, 'complex'
    sparse([8 8]), 'sparse'
  };
  workerCounts = {
    sparse(1),  'sparse'
    -1,         '-1'
    NaN,        'NaN'
    Inf,        'Inf'
    1.5,        '1.5'
    'two',      'char'
    {2},        'cell'
    [1 2],      'a vector'
  };
  files = {
    5,                          'a number'
    {'a.png'},                  'cell'
    fullfile(folder, 'none.png'), 'a missing file'
    blocked,                    'not an image'
  };
  folders = {
    5,                          'a number'
    {folder},                   'cell'
    fullfile(blocked, 'sub'),   'inside a file'
  };
  window = [1 8 1 8];
  windowValues = {
    [1 8 1],    'three numbers'
    [0 8 1 8],  'zero'
    [NaN 8 1 8], 'NaN'
    'abcd',     'char'
    {1 8 1 8},  'cell'
  };
  imageSizes = {
    [24],       'one number'
    [NaN 20],   'NaN'
    [-1 20],    'negative'
    'ab',       'char'
  };

  entries = struct('name', {}, 'nout', {}, 'args', {}, 'slots', {}, 'extra', {});
  entries(end + 1) = entry('build_plugins', 1, {folder}, {
    1, 'FOLDER', {5, 'a number'; {folder}, 'cell'; blocked, 'a file'; fullfile(blocked, 'sub'), 'inside a file'; ...
                  '', 'empty'; ['a', 'b'; 'c', 'd'], 'a char matrix'}
  }, {
    {folder, 'fast'}, 'FOLDER', 'two folders'
  });
  dims = [positives; {1.5, '1.5'}];
  entries(end + 1) = entry('dycascade1', 3, {x, 2}, {
    1, 'ARRAY_IN', signals
    2, 'J', counts
    'Dim', 'Dim', dims
  }, {
    {x}, 'ARRAY_IN', 'one argument'
    {x, 2, 3}, 'J', 'three arguments'
  });
  entries(end + 1) = entry('dycascade2', 4, {X, 2}, {
    1, 'ARRAY_IN', [arrays; {rand(3, 3, 2, 2), 'a stack of four dimensions'; rand(3, 3, 3, 2), 'four dimensions'}]
    2, 'J', counts
    'TileSize', 'TileSize', tileSizes
    'Workers', 'Workers', workerCounts
    'Quiet', 'Quiet', flags
    'Timeout', 'Timeout', positives
  }, {
    {X}, 'ARRAY_IN', 'one argument'
    {X, 2, 'Colour', 1}, 'Colour', 'an unknown option'
    {X, 2, 'TileSize'}, 'TileSize', 'an option without its value'
    {X, 2, 5, 1}, 'option', 'a number for an option name'
  });
  entries(end + 1) = entry('dyicascade1', 2, {l1, d1}, {
    1, 'LOWPASS', signals
    2, 'DETAIL', [arrays; {rand(2, 5), 'of another length'}]
    'Method', 'Method', methods
    'Tolerance', 'Tolerance', positives
    'MaxIterations', 'MaxIterations', iterationCounts
    'Dim', 'Dim', dims
  }, {
    {l1}, 'DETAIL', 'one argument'
    {l1, d1, 'Colour', 1}, 'Colour', 'an unknown option'
    {l1, d1, 'Method'}, 'Method', 'an option without its value'
    {l1, d1, 5, 1}, 'option', 'a number for an option name'
  });
  entries(end + 1) = entry('dyicascade2', 2, {L2, H2, V2}, {
    1, 'LOWPASS', arrays
    2, 'HOR_DETAIL', [arrays; {H2(1:end - 1, :, :), 'of another size'}]
    3, 'VER_DETAIL', [arrays; {V2(:, :, 1), 'of another scale count'}]
    'Method', 'Method', methods
    'Tolerance', 'Tolerance', positives
    'MaxIterations', 'MaxIterations', iterationCounts
    'TileSize', 'TileSize', tileSizes
    'Workers', 'Workers', workerCounts
    'Quiet', 'Quiet', flags
    'Timeout', 'Timeout', positives
  }, {
    {L2, H2}, 'VER_DETAIL', 'two arguments'
    {L2, H2, V2, 'Colour', 1}, 'Colour', 'an unknown option'
    {L2, H2, V2, 'Method'}, 'Method', 'an option without its value'
    {L2, H2, V2, 5, 1}, 'option', 'a number for an option name'
  });
  V3 = rand(6, 5, 4);
  [L3, P1, P2, P3] = dycascade3(V3, 2);
  entries(end + 1) = entry('dycascade3', 4, {V3, 2}, {
    1, 'ARRAY_IN', [arrays; {rand(3, 3, 3, 2), 'four dimensions'}]
    2, 'J', counts
  }, {
    {V3}, 'ARRAY_IN', 'one argument'
    {V3, 2, 3}, 'J', 'three arguments'
  });
  entries(end + 1) = entry('dyicascade3', 1, {L3, P1, P2, P3}, {
    1, 'LOWPASS', [arrays; {rand(6, 5, 4, 2), 'four dimensions'}]
    2, 'DETAIL1', [arrays; {P1(1:end - 1, :, :, :), 'of another size'}]
    3, 'DETAIL2', [arrays; {P2(:, :, :, 1), 'of another scale count'}]
    4, 'DETAIL3', [arrays; {P3(:, :, 1:end - 1, :), 'of another size'}]
  }, {
    {L3, P1, P2}, 'DETAIL3', 'three arguments'
  });
  % The compiled functions read the real part of a complex plane, as MEX
  % functions do: complex planes are served.
  planes = arrays(~strcmp(arrays(:, 2), 'complex'), :);
  entries(end + 1) = entry('dyrec1', 1, {L0, D0, 1}, {
    1, 'LOWPASS', planes
    2, 'DETAIL', [planes; {D0(1:end - 1), 'of another length'}]
    3, 'SCALE', counts([1:3 5:end], :)
  }, {
    {L0, D0}, 'SCALE', 'two arguments'
  });
  entries(end + 1) = entry('dyrec2', 1, {L0b, H0, V0, 1}, {
    1, 'LOWPASS', planes
    2, 'HOR_DETAIL', [planes; {H0(1:end - 1, :), 'of another size'}]
    3, 'VER_DETAIL', [planes; {V0(1:end - 1, :), 'of another size'}]
    4, 'SCALE', counts([1:3 5:end], :)
  }, {
    {L0b, H0, V0}, 'SCALE', 'three arguments'
  });
  volume = cat(3, X, -X);
  entries(end + 1) = entry('dyfwd3', 4, {volume, 1}, {
    1, 'ARRAY_IN', [arrays(~strcmp(arrays(:, 2), 'complex'), :); {ones(2, 2, 2, 2), 'of four dimensions'}]
    2, 'SCALE', counts([1 2 5:end], :)
  }, {
    {volume}, 'SCALE', 'one argument'
  });
  volumes = [arrays(~strcmp(arrays(:, 2), 'complex'), :); {ones(2, 2, 2, 2), 'of four dimensions'}];
  entries(end + 1) = entry('dyrec3', 1, {volume, volume, volume, volume, 1}, {
    1, 'LOWPASS', volumes
    2, 'DETAIL1', [volumes; {volume(:, :, 1), 'of another size'}]
    3, 'DETAIL2', [volumes; {volume(1:end - 1, :, :), 'of another size'}]
    4, 'DETAIL3', [volumes; {volume(:, 1:end - 1, :), 'of another size'}]
    5, 'SCALE', counts([1:3 5:end], :)
  }, {
    {volume, volume, volume, volume}, 'SCALE', 'four arguments'
  });
  for name = {'dytile2', 'dyitile2', 'dyrectile2'}
    entries(end + 1) = entry(name{1}, 1, {2, window, [24 20]}, {
      1, 'J', counts
      2, 'TILE', windowValues
      3, 'IMAGE_SIZE', imageSizes
    }, {
      {2, window}, 'IMAGE_SIZE', 'two arguments'
    });
  end
  entries(end + 1) = entry('dydemo', 1, {'', folder}, {
    1, 'IMAGEFILE', files
    2, 'OUTDIR', folders
  }, {});
  entries(end + 1) = entry('dyedgesdemo', 1, {'', folder}, {
    1, 'IMAGEFILE', [files; {tiny, 'of 8-by-8'}]
    2, 'OUTDIR', folders
  }, {});

  % The file tools and the numeric tools.
  image = fullfile(folder, 'in.png');
  imwrite(uint8(255 * X), image);
  % 'Overwrite' true: a served row leaves no output that refuses the next.
  entries(end + 1) = entry('dycascade2nc', 1, {image, 2, fullfile(folder, 'o.nc'), 'Overwrite', true}, {
    1, 'INPUT', {5, 'a number'; {5}, 'a cell of a number'; fullfile(folder, 'none.png'), 'a missing file'}
    2, 'J', counts
    3, 'OUTPUT', {5, 'a number'; fullfile(folder, 'no', 'such', 'o.nc'), 'in a missing folder'}
    'Quiet', 'Quiet', flags
    'Overwrite', 'Overwrite', flags
    'Workers', 'Workers', workerCounts
    'TileSize', 'TileSize', tileSizes
  }, {});
  for name = {'dydenoise1', 'dydenoise2'}
    if strcmp(name{1}, 'dydenoise1')
      good = {x + 0.1 * rand(size(x)), []};
    else
      good = {X, []};
    end
    entries(end + 1) = entry(name{1}, ifelse(strncmp(name{1}, 'dydenoise', 9), 2, 1), good, {
      1, 'X', arrays
      2, 'SIGMA', {-1, '-1'; NaN, 'NaN'; 'a', 'char'; {1}, 'cell'; [1 2], 'a vector'; 1i, 'complex'}
      'Iterations', 'Iterations', iterationCounts
      'Method', 'Method', methods
    }, {});
  end
  entries(end + 1) = entry('dydenoise3', 2, {V3 + 0.1 * rand(size(V3)), []}, {
    1, 'X', [arrays; {rand(3, 3, 3, 2), 'four dimensions'}]
    2, 'SIGMA', {-1, '-1'; NaN, 'NaN'; 'a', 'char'; {1}, 'cell'; [1 2], 'a vector'; 1i, 'complex'}
    'Window', 'Window', {4, 'even'; 0, '0'; 'a', 'char'}
    'Method', 'Method', [methods; {'lsq', 'lsq'}]
  }, {});
  entries(end + 1) = entry('dylipschitz1', 3, {x}, {
    1, 'x', signals
    'Scales', 'Scales', {[1 3 5], 'with gaps'; [2 1], 'unsorted'; [1 1 2], 'repeated'; 'ab', 'char'; ...
                         {1}, 'cell'; NaN, 'NaN'; sparse(3), 'sparse'}
  }, {});
  entries(end + 1) = entry('dyedges2', 2, {X}, {
    1, 'X', arrays
    'MinLength', 'MinLength', {sparse(5), 'sparse'; NaN, 'NaN'; -1, '-1'; 'a', 'char'; {5}, 'cell'}
    'Scales', 'Scales', {[1 3 5], 'with gaps'; [2 1], 'unsorted'; 'ab', 'char'; {1}, 'cell'}
  }, {});
  settings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
                    'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
  good = {X, [], 0:2, [1 1 1], settings};
  extra = {{X, [], 0:2, [1 1 1]}, 'SETTINGS', 'four arguments'};
  named = {'Threshold', [6 3], 'LOW > HIGH'; 'FollowThreshold', NaN, 'NaN'; 'MinStrength', -1, '-1'
           'NoiseLevel', -1, '-1'; 'Radius', 0.5, '0.5'; 'AngleTolerance', 0, '0'; 'MinLength', 'a', 'char'
           'OutputScale', 3, 'not one of SCALES'};
  for k = 1:size(named, 1)
    v = settings;
    v.(named{k, 1}) = named{k, 2};
    word = ['SETTINGS.' named{k, 1}];
    extra(end + 1, :) = {[good(1:4), {v}], word, [word ' ' named{k, 3}]}; %#ok<AGROW>
  end
  extra(end + 1, :) = {[good(1:4), {rmfield(settings, 'Radius')}], 'SETTINGS.Radius', 'SETTINGS without Radius'};
  extra(end + 1, :) = {[good(1:4), {setfield(settings, 'Radios', 2)}], '[SETTINGS]', 'SETTINGS.Radios, unknown'};
  entries(end + 1) = entry('dyedgemap2', 7, good, {
    1, 'X', arrays
    2, 'MISSING', {rand(3), 'of another size'; {[]}, 'cell'}
    3, 'SCALES', {[2 1 0], 'unsorted'; [0 NaN], 'NaN'; 'ab', 'char'}
    4, 'GAINS', {[1 NaN 1], 'NaN'; 'abc', 'char'}
    5, 'SETTINGS', {[3 6 4.5 0.1 -1 2 pi / 4 5 0], 'nine numbers'; [settings, settings], '1-by-2 struct'
                    {settings}, 'cell'}
  }, extra);
  for name = {'dymaxima1', 'dymaxima2'}
    if strcmp(name{1}, 'dymaxima1')
      good = {x, 2};
      input = signals;
    else
      good = {X, 2};
      input = arrays;
    end
    entries(end + 1) = entry(name{1}, ifelse(strncmp(name{1}, 'dydenoise', 9), 2, 1), good, {
      1, ifelse(strcmp(name{1}, 'dymaxima1'), 'x', 'X'), input
      2, 'J', counts
      'Threshold', 'Threshold', {NaN, 'NaN'; 'a', 'char'; {1}, 'cell'; [1 2], 'a vector'; 1i, 'complex'}
    }, {});
  end
  entries(end + 1) = entry('dythreads', 1, {0}, {
    1, 'N', [counts; {1025, '1025'; true, 'logical'}]
  }, {
    {1, 2}, 'argument', 'two arguments'
  });
  R1 = dymaxima1(x, 2);
  R2 = dymaxima2(X, 2);
  entries(end + 1) = entry('dyfrommaxima1', 2, {R1}, {
    1, 'R', {5, 'a number'; struct(), 'another struct'; {R1}, 'cell'}
    'Iterations', 'Iterations', iterationCounts
  }, {});
  entries(end + 1) = entry('dyshrink', 1, {X, X, [0.5 0.25], 5, [1.6 1 2]}, {
    1, 'CHILD', arrays
    2, 'PARENT', [arrays; {rand(3), 'of another size'}]
    3, 'NOISE', {[0.5 0], 'a zero'; 0.5, 'one for a pair'; 'ab', 'char'}
    4, 'WINDOW', {4, 'even'; NaN, 'NaN'; {5}, 'cell'}
    5, 'RULE', {[0 1 2], 'a zero constant'; [1.6 -1 2], 'a negative shift'; [1.6 1], 'two numbers'}
  }, {{X, X, [0.5 0.25], 5}, 'CHILD PARENT NOISE WINDOW RULE', 'four inputs'});
  entries(end + 1) = entry('dyfrommaxima2', 2, {R2}, {
    1, 'R', {5, 'a number'; struct(), 'another struct'; {R2}, 'cell'}
    'Iterations', 'Iterations', iterationCounts
  }, {});
end

% NOUT: the most outputs the function gives (for the call above it).
function s = entry(name, nout, args, slots, extra)
  s = struct('name', name, 'nout', nout, 'args', {args}, 'slots', {slots}, 'extra', {extra});
end
