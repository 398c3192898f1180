% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_files()
% Files and workers of dycascade2nc: hostile file names (shell syntax,
% quotes, a leading dash, spaces, a newline, UTF-8, 255 bytes) for inputs,
% lists and outputs are served bit for bit or refused with an identifier,
% nothing is executed and no finished work is lost; two runs on one output
% never lose both; a stale lock is taken over and a live one refused; the
% options and folders are refused by name; an image beyond the budget is
% refused before it is decoded; 'Workers' is capped at the cores; a worker
% that stops answering ends the run after 'Timeout'.
  pkg load netcdf
  pkg load parallel
  warning('off', 'Octave:shadowed-function');
  rand('state', 23);
  folder = tempname();
  mkdir(folder);
  home = pwd();
  cleanup = onCleanup(@() leave(home, folder));
  % Relative names, in a folder of the test's own: a name that ran as a
  % command would leave its marker P here.
  cd(folder);

  no_shell_in_the_sources();
  hostile_names(folder, home);
  refusals(folder);
  stale_and_live_locks(folder);
  two_writers(folder);
  workers_capped_at_the_cores(folder);
  worker_that_hangs(folder);
end

% dycascade2nc and the private helpers it runs call none of the functions
% that hand a name to a shell (Octave 7.3's movefile and copyfile run mv
% and cp through system) or expand it as a pattern (delete globs).
function no_shell_in_the_sources()
  toolbox = fileparts(which('dycascade2nc'));
  files = [{fullfile(toolbox, 'dycascade2nc.m')}, ...
           cellfun(@(f) fullfile(toolbox, 'private', [f '.m']), ...
                   {'dy_open_source', 'dy_read_rows', 'dy_check_source', 'dy_run_batch', 'dy_check_workers', ...
                    'dy_batch_size', 'dy_progress', 'dy_load_netcdf', 'dy_tile_grid', 'dy_check_tile_size', ...
                    'dy_tiled_cascade2', 'dy_tiled_icascade2', 'dy_output_lock', 'dy_process', 'dy_file_kind', ...
                    'dy_abs_name', 'dy_join_name'}, 'UniformOutput', false)];
  for k = 1:numel(files)
    lines = strsplit(fileread(files{k}), "\n");
    for n = 1:numel(lines)
      code = regexprep(lines{n}, '%.*$', '');
      call = regexp(code, '(?<![\w.])(system|unix|dos|popen|movefile|copyfile|delete)\s*\(', 'tokens', 'once');
      if ~isempty(call)
        error('test_files:shell', '%s line %d calls %s: %s', files{k}, n, call{1}, strtrim(lines{n}));
      end
    end
  end
end

% The names: each a stem, to which the cases add '.png', '.nc' or nothing
% (a folder). The 255-byte stems leave room for the extension of the case.
function names = hostile_stems()
  long = repmat('n', 1, 251);
  names = {
    '$(touch P)'
    '`touch P`'
    'double"quote'
    'single''quote'
    '-leading-dash'
    '--'
    'with  spaces '
    ['new' char(10) 'line']
    char([195 188 110 105 99 195 182 100 101 45 226 130 172])   % UTF-8: ünicöde-€
    char([108 97 116 105 110 49 45 233])                       % not UTF-8: latin1-é in Latin-1
    'glob*?[ab]'
    'percent%d%s'
    'http:'
    long
  };
end

function hostile_names(folder, home)
  image = uint8(randi([0 255], 37, 29));
  imwrite(image, 'plain.png');
  stems = hostile_stems();
  served = {};
  for k = 1:numel(stems)
    stem = stems{k};
    what = sprintf('name %d (%s)', k, strrep(stem, char(10), '\n'));
    % An image input of that name, a NetCDF output of a plain name.
    in = [stem '.png'];
    imwrite(image, in);
    out = sprintf('from%d.nc', k);
    dycascade2nc(in, 2, out, 'TileSize', [16 16], 'Quiet', true);
    expect_planes(out, double(image), 2, [what ', input']);
    served{end + 1} = out;
    % The output of that name, from a plain input; then again with
    % 'Overwrite' (the rename over a file that exists).
    out = [stem '.nc'];
    if numel(out) == 254
      out = [stem 'x.nc'];   % 255 bytes
    end
    for again = [false true]
      written = dycascade2nc('plain.png', 3, out, 'TileSize', [16 16], 'Quiet', true, 'Overwrite', again);
      assert(strcmp(written, out), '%s: WRITTEN', what);
      expect_planes(out, double(image), 3, [what ', output']);
    end
    served{end + 1} = out;
    % That output as a NetCDF input (its first variable, LOWPASS).
    [L, ~, ~] = dycascade2(double(image), 3);
    dycascade2nc(out, 1, sprintf('again%d.nc', k), 'TileSize', [16 16], 'Quiet', true);
    expect_planes(sprintf('again%d.nc', k), L, 1, [what ', NetCDF input']);
    % A list: the input of that name into a folder of that name.
    list = stem;
    written = dycascade2nc({in}, 1, list, 'TileSize', [20 20], 'Quiet', true);
    expect_planes(written{1}, double(image), 1, [what ', list']);
    assert(strcmp(written{1}, [list '/' stem '.nc']), '%s: list output %s', what, written{1});
    served{end + 1} = written{1};
    assert(~exist(fullfile(folder, 'P'), 'file'), '%s: a name ran as a command', what);
  end
  % Every finished output is still there, nothing ran, nothing is left half done.
  for k = 1:numel(served)
    assert(exist(served{k}, 'file') == 2, 'finished output %s is gone', served{k});
  end
  assert(~exist(fullfile(folder, 'P'), 'file') && ~exist(fullfile(home, 'P'), 'file'), 'a name ran as a command');
  assert(isempty(glob(fullfile(folder, '*.partial'))), 'a .partial was left');
  % An output name of more than 255 bytes is refused before any work.
  expect_error(@() dycascade2nc('plain.png', 2, [repmat('m', 1, 253) '.nc'], 'Quiet', true), ...
               'dycascade2nc:badOutput', '255', 'a 256-byte output name');
end

function refusals(folder)
  X = rand(30, 20);
  nccreate('good.nc', 'X', 'Dimensions', {'row', 30, 'column', 20}, 'Datatype', 'double');
  ncwrite('good.nc', 'X', X);
  mkdir('a folder.nc');
  fclose(fopen('blocked.nc.partial', 'w'));
  imwrite(uint8(randi([0 255], 100, 60)), 'hundred.png');
  cases = {
    {'good.nc', 2, 'no/such/dir/o.nc'}, 'dycascade2nc:missingFolder', 'no/such/dir'
    {'good.nc', 2, 'o.nc', 'Quiet', NaN}, 'dycascade2nc:badInput', 'Quiet'
    {'good.nc', 2, 'o.nc', 'Overwrite', NaN}, 'dycascade2nc:badInput', 'Overwrite'
    {'good.nc', 2, 'o.nc', 'Overwrite', 'yes'}, 'dycascade2nc:badInput', 'Overwrite'
    {'good.nc', 2, 'o.nc', 'Timeout', 0}, 'dycascade2nc:badInput', 'Timeout'
    {'good.nc', 2, 'o.nc', 'Timeout', NaN}, 'dycascade2nc:badInput', 'Timeout'
    {'good.nc', 2, 'o.nc', 'ImageBudget', -1}, 'dycascade2nc:badInput', 'ImageBudget'
    {'good.nc', 2, 'o.nc', 'Compression', 10}, 'dycascade2nc:badInput', '''Compression'' as a whole number from 0 to 9'
    {'good.nc', 2, 'o.nc', 'Compression', 1.5}, 'dycascade2nc:badInput', '0 to 9, not 1.5'
    {'good.nc', 2, 'o.nc', 'Compression', -1}, 'dycascade2nc:badInput', '0 to 9, not -1'
    {'good.nc', 2, 'o.nc', 'Compression', NaN}, 'dycascade2nc:badInput', '0 to 9, not NaN'
    {'good.nc', 2, 'o.nc', 'Compression', [1 2]}, 'dycascade2nc:badInput', '0 to 9, not a double'
    {'good.nc', 2, 'o.nc', 'Compression', 'fast'}, 'dycascade2nc:badInput', '0 to 9, not a char'
    {'good.nc', 2, 'a folder.nc', 'Overwrite', true}, 'dycascade2nc:badOutput', 'a folder.nc'
    {'good.nc', 2, 'list/'}, 'dycascade2nc:badOutput', 'list/'
    % A file where the output's folder goes: nobody's lock, perhaps a user's file.
    {'good.nc', 2, 'blocked.nc'}, 'dycascade2nc:badOutput', 'blocked.nc.partial'
    % 6000 pixels decode to 48 kB: over a budget of 40 kB, refused by name.
    {'hundred.png', 2, 'o.nc', 'ImageBudget', 40000}, 'dycascade2nc:imageTooLarge', 'hundred.png'
    {{'hundred.png'}, 2, 'tight', 'ImageBudget', 40000}, 'dycascade2nc:jobFailed', 'hundred.png'
  };
  for k = 1:size(cases, 1)
    [args, identifier, named] = cases{k, :};
    expect_error(@() dycascade2nc(args{:}), identifier, named, sprintf('refusal %d', k));
    assert(~exist('o.nc', 'file') && ~exist('o.nc.partial', 'file'), 'refusal %d left an output', k);
  end
  assert(~exist('no', 'file'), 'a refused output created its folder');
  assert(exist('blocked.nc.partial', 'file') == 2, 'a file in the way was removed');
  % A budget it fits in: served.
  dycascade2nc('hundred.png', 2, 'fits.nc', 'ImageBudget', 48000, 'Quiet', true);
  expect_planes('fits.nc', double(imread('hundred.png')), 2, 'an image within the budget');

  % A NetCDF write that fails names the output and carries an identifier
  % (the library's own text is '<> NetCDF: HDF error' and nothing else).
  shadow = fullfile(folder, 'shadow_write');
  mkdir(shadow);
  fid = fopen(fullfile(shadow, 'ncwrite.m'), 'w');
  fprintf(fid, 'function ncwrite(varargin)\n  error(''NetCDF: HDF error'');\nend\n');
  fclose(fid);
  addpath(shadow, '-begin');
  restore = onCleanup(@() rmpath(shadow));
  expect_error(@() dycascade2nc('good.nc', 2, 'o.nc', 'Quiet', true), 'dycascade2nc:writeFailed', 'o.nc', ...
               'a failing write');
  assert(~exist('o.nc', 'file') && ~exist('o.nc.partial', 'file'), 'a failing write left an output');
end

% A lock folder as a run leaves it: the owner file (host, process id, the
% process's start time, process-id namespace) and an unfinished file.
function make_lock(output, pid, start, host)
  if nargin < 4
    host = gethostname();
  end
  lock = [output '.partial'];
  mkdir(lock);
  fid = fopen(fullfile(lock, 'owner'), 'w');
  fprintf(fid, '%s\n%d\n%s\n%s\n', host, pid, start, readlink('/proc/self/ns/pid'));
  fclose(fid);
  fid = fopen(fullfile(lock, 'output.nc'), 'w');
  fprintf(fid, 'unfinished');
  fclose(fid);
end

function start = start_time(pid)
  text = fileread(sprintf('/proc/%d/stat', pid));
  fields = strsplit(strtrim(text(find(text == ')', 1, 'last') + 1:end)), ' ');
  start = fields{20};
end

function stale_and_live_locks(folder)
  X = rand(40, 30);
  % A process that has ended: its id is free.
  [~, ~, dead] = popen2('true', {});
  waitpid(dead);
  make_lock('stale.nc', dead, '1');
  dycascade2nc('good.nc', 2, 'stale.nc', 'Quiet', true);
  expect_planes('stale.nc', ncread('good.nc', 'X'), 2, 'over a stale lock');
  assert(~exist('stale.nc.partial', 'file'), 'the stale lock was left');
  % A live process of another start time: the id was taken again, stale too.
  make_lock('reused.nc', getppid(), 'not-its-start');
  dycascade2nc('good.nc', 2, 'reused.nc', 'Quiet', true);
  expect_planes('reused.nc', ncread('good.nc', 'X'), 2, 'over the lock of a reused process id');

  % A live owner (the process that runs this test's Octave): refused at
  % once, its folder and unfinished file untouched.
  make_lock('live.nc', getppid(), start_time(getppid()));
  tic();
  expect_error(@() dycascade2nc('good.nc', 2, 'live.nc', 'Quiet', true, 'Overwrite', true), ...
               'dycascade2nc:outputBusy', 'live.nc', 'a live lock');
  assert(toc() < 5, 'a busy output was not refused at once');
  assert(strcmp(fileread(fullfile('live.nc.partial', 'output.nc')), 'unfinished'), 'a live run''s file was touched');
  assert(~exist('live.nc', 'file'), 'a busy output was written');
  % A lock of another host: its processes cannot be seen from here, busy
  % even for a process id that is free here.
  make_lock('remote.nc', dead, '1', 'elsewhere.example');
  expect_error(@() dycascade2nc('good.nc', 2, 'remote.nc', 'Quiet', true), 'dycascade2nc:outputBusy', ...
               'elsewhere.example', 'a lock of another host');
  % A lock folder without its owner file yet (a run between its mkdir and
  % its owner file): busy as well.
  mkdir('starting.nc.partial');
  expect_error(@() dycascade2nc('good.nc', 2, 'starting.nc', 'Quiet', true), 'dycascade2nc:outputBusy', ...
               'starting.nc', 'a lock without its owner');
end

% Two Octave processes started together on one output, with 'Overwrite':
% each either writes it or is refused as busy; one complete, correct output
% remains in every trial.
function two_writers(folder)
  X = rand(300, 200);
  nccreate('pair.nc', 'X', 'Dimensions', {'row', 300, 'column', 200}, 'Datatype', 'double');
  ncwrite('pair.nc', 'X', X);
  toolbox = fileparts(which('dycascade2nc'));
  trials = 5;
  outcomes = zeros(1, 2);   % [both served, one refused as busy]
  for trial = 1:trials
    go = sprintf('go%d', trial);
    out = sprintf('pair%d.nc', trial);
    code = sprintf(['addpath(''%s''); pkg load netcdf; while ~exist(''%s'', ''file''), pause(0.005); end; ' ...
                    'try, dycascade2nc(''pair.nc'', 3, ''%s'', ''TileSize'', [10 10], ''Quiet'', true, ' ...
                    '''Overwrite'', true); printf(''served\\n''); ' ...
                    'catch err, printf(''%%s\\n'', err.identifier); end'], toolbox, go, out);
    pids = zeros(1, 2);
    pipes = zeros(1, 2);
    for w = 1:2
      [input, pipes(w), pids(w)] = popen2('octave-cli', {'--no-gui', '--norc', '--quiet', '--eval', code});
      fclose(input);
    end
    pause(1.5);   % both started and waiting
    fclose(fopen(go, 'w'));
    said = cell(1, 2);
    for w = 1:2
      waitpid(pids(w));
      said{w} = strtrim(fread(pipes(w), Inf, 'char=>char')');
      fclose(pipes(w));
    end
    assert(all(ismember(said, {'served', 'dycascade2nc:outputBusy'})) && any(strcmp(said, 'served')), ...
           'trial %d: the two runs said "%s" and "%s"', trial, said{:});
    outcomes(1 + any(strcmp(said, 'dycascade2nc:outputBusy'))) += 1;
    expect_planes(out, X, 3, sprintf('two writers, trial %d', trial));
    assert(~exist([out '.partial'], 'file'), 'trial %d left a lock', trial);
  end
  printf('two writers: %d trials, %d both served in turn, %d one refused as busy\n', trials, outcomes);

  % A run killed while it writes leaves its folder; the next run takes it over.
  code = sprintf(['addpath(''%s''); pkg load netcdf; dycascade2nc(''pair.nc'', 3, ''killed.nc'', ' ...
                  '''TileSize'', [5 5], ''Quiet'', true);'], toolbox);
  [input, output, pid] = popen2('octave-cli', {'--no-gui', '--norc', '--quiet', '--eval', code});
  fclose(input);
  owner = fullfile('killed.nc.partial', 'owner');
  for wait = 1:400
    if exist(owner, 'file') && ~isempty(fileread(owner))
      break;
    end
    pause(0.05);
  end
  kill(pid, 9);
  waitpid(pid);
  fclose(output);
  assert(exist(owner, 'file') == 2, 'the killed run left no folder with its owner');
  dycascade2nc('pair.nc', 3, 'killed.nc', 'TileSize', [50 50], 'Quiet', true);
  expect_planes('killed.nc', X, 3, 'after a killed run');
  assert(~exist('killed.nc.partial', 'file'), 'the killed run''s folder was left');
end

% 'Workers', 1e9 on more tiles than cores: at most a process a core.
function workers_capped_at_the_cores(folder)
  cores = nproc();
  X = rand(8, 8 * (cores + 5));
  nccreate('wide.nc', 'X', 'Dimensions', {'row', size(X, 1), 'column', size(X, 2)}, 'Datatype', 'double');
  ncwrite('wide.nc', 'X', X);
  dycascade2nc('wide.nc', 2, 'wide_dy.nc', 'TileSize', [8 8], 'Workers', 1e9, 'Quiet', true);
  expect_planes('wide_dy.nc', X, 2, 'Workers 1e9');
  % parcellfun keeps its worker processes between calls: they are this
  % process's children.
  children = 0;
  for name = readdir('/proc')'
    stat = sprintf('/proc/%s/stat', name{1});
    if ~isnan(str2double(name{1})) && exist(stat, 'file')
      text = fileread(stat);
      fields = strsplit(strtrim(text(find(text == ')', 1, 'last') + 1:end)), ' ');
      children += str2double(fields{2}) == getpid();
    end
  end
  assert(children <= cores, '''Workers'', 1e9 started %d processes on %d cores', children, cores);
end

% A worker that stops answering (an ncwriteatt earlier on the path pauses;
% parcellfun hands the workers the client's path): the run ends with
% workerTimeout after 'Timeout', naming the file, and the lock of the
% stopped worker is removed.
function worker_that_hangs(folder)
  shadow = fullfile(folder, 'shadow_hang');
  mkdir(shadow);
  fid = fopen(fullfile(shadow, 'ncwriteatt.m'), 'w');
  fprintf(fid, 'function ncwriteatt(varargin)\n  pause(600);\nend\n');
  fclose(fid);
  warning('off', 'Octave:shadowed-function');
  addpath(shadow, '-begin');
  restore = onCleanup(@() rmpath(shadow));
  tic();
  expect_error(@() dycascade2nc({'good.nc'}, 2, 'hanging', 'Workers', 2, 'Timeout', 2, 'Quiet', true), ...
               'dycascade2nc:workerTimeout', 'good.nc', 'a hanging worker');
  assert(toc() < 30, 'the timeout took %.0f s', toc());
  assert(~exist(fullfile('hanging', 'good.nc'), 'file') && ~exist(fullfile('hanging', 'good.nc.partial'), 'file'), ...
         'a stopped worker left an output');
  clear restore;
  % The next run gets fresh workers and is served.
  dycascade2nc({'good.nc'}, 2, 'hanging', 'Workers', 2, 'Quiet', true);
  expect_planes(fullfile('hanging', 'good.nc'), ncread('good.nc', 'X'), 2, 'after a timeout');
end

function expect_error(call, identifier, named, what)
  try
    call();
  catch err
    assert(strcmp(err.identifier, identifier), '%s: %s (%s), want %s', what, err.identifier, err.message, identifier);
    assert(~isempty(strfind(err.message, named)), '%s: "%s" does not name %s', what, err.message, named);
    return;
  end
  error('test_files:noError', '%s: no error', what);
end

function expect_planes(file, X, J, what)
  [L, H, V] = dycascade2(X, J);
  assert(same_bits(ncread(file, 'LOWPASS'), L), '%s, J = %d: LOWPASS', what, J);
  assert(same_bits(ncread(file, 'HOR_DETAIL'), H), '%s, J = %d: HOR_DETAIL', what, J);
  assert(same_bits(ncread(file, 'VER_DETAIL'), V), '%s, J = %d: VER_DETAIL', what, J);
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && strcmp(class(a), class(b)) && ...
         all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64') | (isnan(a(:)) & isnan(b(:))));
end

function leave(home, folder)
  cd(home);
  % The worker processes that parcellfun keeps follow the client's folder
  % at their next job; one that is removed first leaves them unable to.
  parcellfun(2, @(x) x, {1, 2}, 'VerboseLevel', 0);
  confirm_recursive_rmdir(false);
  rmdir(folder, 's');
end
