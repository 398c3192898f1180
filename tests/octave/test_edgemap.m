% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_edgemap()
% The compiled edge map (the plug-in dyedgemap2) as dyedges2 calls it: the
% same E and struct S as the steps in Octave loops (edges_reference) over a
% table of scenes and options, the planes of S bit for bit; the
% IEEE default mode whatever mode the caller leaves set, and the caller's
% mode back after every call; and the hostile-input table: every argument
% list refused with a dyedgemap2: identifier and a message, Octave alive,
% a good call served after each, and 10^4 refused calls without memory
% growth.
  assert(exist('dyedgemap2', 'file') == 3, 'dyedgemap2 is not built in %s', fileparts(which('dyedges2')));
  randn('state', 21);
  rand('state', 21);

  % --- the same edges and S as the steps in Octave loops ---------------
  privateDir = fullfile(fileparts(which('dyedges2')), 'private');
  addpath(privateDir);
  restorePath = onCleanup(@() rmpath(privateDir));
  [c, r] = meshgrid(1:160, 1:144);
  dist = hypot(r - 70.3, c - 81.6) - 40.5;
  scene = min(max(0.5 - dist, 0), 1) + 0.4 * (r > 120.4) + 0.003 * c - 0.5 * (abs(r - c + 20.2) < 6);
  withNaN = scene;
  withNaN(60:68, 35:44) = NaN;        % on the disc's edge
  withNaN(5:7, 150:155) = NaN;         % in a flat corner
  withInf = scene;
  withInf(30, 100) = Inf;
  withInf(100, 20) = -Inf;
  images = {
    scene, 'clean';
    scene + 0.02 * randn(size(scene)), 'noise 0.02';
    scene + 0.1 * randn(size(scene)), 'noise 0.1';
    scene + 0.3 * randn(size(scene)), 'noise 0.3';
    withNaN, 'NaN patches';
    withInf, 'infinite pixels';
    rand(37, 53), 'white noise, odd size';
    scene(1:9, 1:12), '9-by-12';
    1e-158 * scene, 'squared details subnormal';
    1.7e308 * (scene - 0.5), 'details that overflow to Inf and NaN';
    [1e308 * ones(40, 20), -1e308 * ones(40, 20)], 'a step from -1e308 to 1e308';
  };
  options = {
    {}, 'defaults';
    {'Scales', 1:3}, 'Scales 1:3';
    {'Scales', 2:4, 'OutputScale', 3}, 'Scales 2:4, OutputScale 3';
    {'Threshold', [1 2], 'MinStrength', 0}, 'low thresholds';
    {'NoiseLevel', 0.05, 'Radius', 3.5, 'AngleTolerance', 0.3}, 'noise level, radius, tolerance';
    {'MinLength', 0, 'FollowThreshold', 0}, 'no length, no follow threshold';
    {'CoarserRatio', 0}, 'no coarser test';
    {'CoarserRatio', 1.05, 'Scales', 1:3}, 'a strict coarser test, Scales 1:3';
  };
  compared = 0;
  for i = 1:rows(images)
    X = images{i, 1};
    for o = 1:rows(options)
      opts = options{o, 1};
      what = sprintf('%s, %s', images{i, 2}, options{o, 2});
      try
        [want, wantS] = edges_reference(X, opts{:});
      catch err
        % options that the size does not allow: both routes refuse alike
        assert(strcmp(err.identifier, 'dyedges2:scaleTooLarge'), '%s: %s', what, err.message);
        expect_error(@() dyedges2(X, opts{:}), 'dyedges2:scaleTooLarge');
        continue;
      end
      [got, S] = dyedges2(X, opts{:});
      alone = dyedges2(X, opts{:});
      assert(isequal(got, want) && isequal(alone, want), ...
             '%s: the plug-in gives %d pixels (%d with S) other than the loops (%d edges)', what, ...
             nnz(alone ~= want), nnz(got ~= want), nnz(want));
      for field = fieldnames(wantS)'
        f = field{1};
        assert(isequaln(S.(f), wantS.(f)) && strcmp(class(S.(f)), class(wantS.(f))), ...
               '%s: S.%s differs from the loops'' at %d of %d elements', what, f, ...
               nnz(~(S.(f) == wantS.(f) | (isnan(S.(f)) & isnan(wantS.(f))))), numel(wantS.(f)));
      end
      compared = compared + any(want(:));
    end
  end
  assert(compared >= 40, 'only %d of the comparisons had edges', compared);
  % What the plug-in returns beside E: the noise level and thresholds of S.
  X = images{3, 1};
  [~, S] = dyedges2(X);
  settings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
                    'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
  good = {X, [], 0:3, dy_edges_noise_gain(4), settings};
  [E, noise, thresholds] = dyedgemap2(good{:});
  assert(isequal(E ~= 0, dyedges2(X)) && noise == S.noise && isequal(thresholds, S.thresholds), ...
         'dyedgemap2: noise %.17g and thresholds %s, S has %.17g and %s', noise, mat2str(thresholds, 17), S.noise, ...
         mat2str(S.thresholds, 17));

  % The planes of S from the fourth output on: any count of them gives the
  % same leading outputs as all seven, each scale a page.
  full = cell(1, 7);
  [full{:}] = dyedgemap2(good{:});
  assert(isequal(size(full{4}), [size(X), 4]) && isequal(size(full{7}), size(X)), ...
         'dyedgemap2: the planes of S are %s and %s', mat2str(size(full{4})), mat2str(size(full{7})));
  for n = 4:6
    some = cell(1, n);
    [some{:}] = dyedgemap2(good{:});
    assert(isequaln(some, full(1:n)), 'dyedgemap2: %d outputs differ from the first %d of seven', n, n);
  end

  % --- the floating-point mode -----------------------------------------
  fp_mode_checks(good);

  % --- hostile inputs --------------------------------------------------
  G = good;
  bad = {};  % arguments, what is wrong
  bad(end + 1, :) = {{}, 'no input'};
  for n = 1:4
    bad(end + 1, :) = {G(1:n), sprintf('%d inputs', n)}; %#ok<AGROW>
  end
  bad(end + 1, :) = {[G, {1}], 'six inputs'};
  notX = {single(X), int32(X), uint8(X), X > 0, char(65 + zeros(8)), {X}, struct('x', X), sparse(X), ...
          complex(X, 1), cat(3, X, X), [], zeros(0, 5), X * NaN, [X(:, 1:end - 1), Inf(size(X, 1), 1)]};
  for k = 1:numel(notX)
    bad(end + 1, :) = {[notX(k), G(2:end)], ['X ' describe(notX{k})]}; %#ok<AGROW>
  end
  for m = {single(X > 0), X(1:end - 1, :) > 0, (X > 0)', {1}, 'a', cat(3, X > 0, X > 0), complex(double(X > 0), 1)}
    bad(end + 1, :) = {[G(1), m, G(3:end)], ['MISSING ' describe(m{1})]}; %#ok<AGROW>
  end
  for s = {[], -1, 31, 0.5, [1 0], [0 0], [0 1 1], NaN, Inf, single(0:3), int8(0:3), '0', {0}, 0:7, complex(0:3, 1)}
    bad(end + 1, :) = {[G(1:2), s, G(4:end)], ['SCALES ' describe(s{1})]}; %#ok<AGROW>
  end
  for g = {[], [1 1 1], [1 1 NaN 1], single([1 1 1 1]), {1, 1, 1, 1}, complex([1 1 1 1], 1)}
    bad(end + 1, :) = {[G(1:3), g, G(5)], ['GAINS ' describe(g{1})]}; %#ok<AGROW>
  end
  % each setting refused by name: dyedgemap2:badInput, the message ending [SETTINGS.Name]
  changes = {'Threshold', -1; 'Threshold', [-1 6]; 'Threshold', [6 3]; 'Threshold', [3 NaN]; 'FollowThreshold', -1
             'MinStrength', -1; 'MinStrength', NaN; 'NoiseLevel', Inf; 'NoiseLevel', -1; 'NoiseLevel', [1 2]
             'Radius', 0.5; 'Radius', 65; 'Radius', []; 'Radius', single(2); 'Radius', {2}; 'Radius', complex(2, 1)
             'Radius', sparse(2); 'Radius', '2'; 'AngleTolerance', 0; 'MinLength', -1; 'OutputScale', 4
             'OutputScale', -1; 'OutputScale', 0.5; 'OutputScale', NaN; 'OutputScale', []; 'OutputScale', [0 1]
             'CoarserRatio', -1; 'CoarserRatio', NaN; 'CoarserRatio', []; 'CoarserRatio', [1 2]
             'CoarserRatio', single(1.2)};
  named = {};  % arguments, the setting named
  for k = 1:rows(changes)
    v = settings;
    v.(changes{k, 1}) = changes{k, 2};
    named(end + 1, :) = {[G(1:4), {v}], changes{k, 1}}; %#ok<AGROW>
  end
  for name = fieldnames(settings)'
    named(end + 1, :) = {[G(1:4), {rmfield(settings, name{1})}], name{1}}; %#ok<AGROW>
  end
  % a field of another name: the message lists the settings there are
  named(end + 1, :) = {[G(1:4), {setfield(settings, 'Radios', 2)}], ''};
  for k = 1:rows(named)
    args = named{k, 1};
    where = 'SETTINGS';
    if ~isempty(named{k, 2}), where = ['SETTINGS.' named{k, 2}]; end
    try
      dyedgemap2(args{:});
      error('test:noError', 'dyedgemap2 served a call with a bad %s', where);
    catch err
      assert(strcmp(err.identifier, 'dyedgemap2:badInput') && ...
             ~isempty(strfind(err.message, sprintf(' [%s].', where))), '%s: "%s" (%s)', where, err.message, ...
             err.identifier);
    end
    bad(end + 1, :) = {args, where}; %#ok<AGROW>
  end
  for v = {[3 6 4.5 0.1 -1 2 pi / 4 5 0], [settings, settings], struct('Threshold', {}), {settings}}
    bad(end + 1, :) = {[G(1:4), v], ['SETTINGS ' describe(v{1})]}; %#ok<AGROW>
  end
  % the settings by name, in any order, the same E as dyedges2 with those options
  order = fieldnames(settings);
  shuffled = orderfields(settings, order(end:-1:1));
  given = setfield(setfield(shuffled, 'NoiseLevel', 0.05), 'OutputScale', 1);
  assert(isequal(dyedgemap2(G{1:4}, shuffled), dyedgemap2(G{:})) && ...
         isequal(dyedgemap2(G{1:4}, given) ~= 0, dyedges2(X, 'NoiseLevel', 0.05, 'OutputScale', 1, 'Scales', 0:3)), ...
         'dyedgemap2: the settings by name give another E than dyedges2 with those options');
  want = dyedgemap2(G{:});
  for k = 1:rows(bad)
    args = bad{k, 1};
    try
      dyedgemap2(args{:});
      error('test:noError', 'dyedgemap2 served %s', bad{k, 2});
    catch err
      assert(~isempty(regexp(err.identifier, '^dyedgemap2:[a-zA-Z]+$', 'once')) && ~isempty(err.message), ...
             '%s: "%s" (%s)', bad{k, 2}, err.message, err.identifier);
    end
    assert(isequal(dyedgemap2(G{:}), want), 'after %s: a good call gives another E', bad{k, 2});
  end
  try
    outputs = cell(1, 8);
    [outputs{:}] = dyedgemap2(G{:});
    error('test:noError', 'dyedgemap2 served eight outputs');
  catch err
    assert(strcmp(err.identifier, 'dyedgemap2:badOutputCount'), 'eight outputs: %s', err.identifier);
  end

  % 10^4 refused calls, of the kinds above, without memory growth.
  refusedCall = @(k) try_call(bad{1 + mod(k, rows(bad)), 1});
  for k = 1:1000
    refusedCall(k);
  end
  before = resident_kb();
  for k = 1:10000
    refusedCall(k);
  end
  growth = resident_kb() - before;
  assert(growth < 4096, '10^4 refused calls: resident memory grew by %d kB', growth);
  printf('test_edgemap: passed (%d scenes and options compared, %d hostile argument lists, %d kB growth)\n', ...
         compared, rows(bad), growth);
end

function fp_mode_checks(good)
  % The probe plug-in sets and reads the thread's mode (fp_mode_probe.cpp).
  scratch = tempname();
  mkdir(scratch);
  removeScratch = onCleanup(@() remove_folder(scratch));
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  [output, status] = mkoctfile('--mex', '-DDY_HOST_MEX_H', ['-I' root], ...
                               fullfile(root, 'tests', 'octave', 'fp_mode_probe.cpp'), '-o', fullfile(scratch, 'dyfpmode.mex'));
  assert(status == 0, 'the probe plug-in does not build: %s', output);
  addpath(scratch);
  % (Octave runs the cleanups in the order they were made)
  restoreMode = onCleanup(@() dyfpmode(0));
  restorePath = onCleanup(@() rmpath(scratch));
  % a scene whose squared details are subnormal: flushed to zero, the
  % modulus would be zero and the scene without edges
  [c, r] = meshgrid(1:64);
  tiny = good;
  tiny{1} = 1e-158 * (min(max(20.5 - hypot(r - 31.2, c - 33.7), 0), 1) + 0.01 * randn(64));
  for args = {good, tiny}
    want = dyedgemap2(args{1}{:});
    dyfpmode(1);
    hostile = dyfpmode();
    got = dyedgemap2(args{1}{:});
    afterServed = dyfpmode();
    bad = args{1};
    bad{3} = NaN;
    try
      dyedgemap2(bad{:});
      refused = false;
    catch
      refused = true;
    end
    afterRefused = dyfpmode();
    dyfpmode(0);
    assert(any(want(:)) && isequal(got, want), 'dyedgemap2: another E in the hostile mode [%s]', num2str(hostile));
    assert(isequal(afterServed, hostile) && refused && isequal(afterRefused, hostile), ...
           'dyedgemap2 leaves the mode [%s] served, [%s] refused; the caller had [%s]', num2str(afterServed), ...
           num2str(afterRefused), num2str(hostile));
  end
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end

function try_call(args)
  try
    dyedgemap2(args{:});
  catch
  end
end

function kb = resident_kb()
  text = fileread('/proc/self/status');
  kb = str2double(regexp(text, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
end

function text = describe(value)
  if ischar(value)
    text = sprintf('char ''%s''', value);
  else
    text = sprintf('%s %s', class(value), mat2str(size(value)));
  end
end

function expect_error(fn, identifier)
  try
    fn();
  catch err
    assert(strcmp(err.identifier, identifier), 'error "%s" (%s), want %s', err.message, err.identifier, identifier);
    return;
  end
  error('test:noError', 'no error, want %s', identifier);
end
