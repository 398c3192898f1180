function test_tiles()
% Tiles and files: every tile served by dytile2 / dyitile2 from the window
% it reports, assembled, is the single cascade bit for bit; dycascade2nc
% writes the same bits to NetCDF, here and on two worker processes; bad
% inputs and a worker that dies end in errors that name the file, leaving
% no output that looks complete.
  pkg load netcdf
  rand('state', 15);
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));

  tiles_equal_the_single_cascade();
  windows_and_refusals();
  netcdf_round_trip(folder);
  bad_inputs(folder);
  two_workers(folder);
  worker_that_dies(folder);
  progress_line(folder);
end

% Sizes, scale counts and tile sizes: tiles smaller than the halo
% 2 * (2^J - 1), tiles that do not divide the size, single rows and
% columns, J so large that the mirror continues, and non-finite samples.
function cases = tile_cases()
  cases = {
  % M    N    J  tile     non-finite
    61,  47,  3, [8 8],   false
    64,  64,  4, [16 16], false
    40,  33,  5, [13 7],  false
    1,   50,  3, [1 9],   false
    50,  1,   4, [7 1],   false
    5,   6,   6, [2 3],   false
    9,   12,  9, [4 4],   true
    70,  80,  3, [9 11],  true
    120, 20,  6, [30 20], false
    2,   2,   3, [1 1],   false
  };
end

function X = case_matrix(M, N, nonFinite)
  X = rand(M, N) * 200 - 100;
  if nonFinite
    X(randperm(M * N, max(1, round(M * N / 40)))) = [Inf, -Inf, NaN](randi(3, 1, max(1, round(M * N / 40))));
  end
end

function tiles_equal_the_single_cascade()
  cases = tile_cases();
  for k = 1:size(cases, 1)
    [M, N, J, tileSize, nonFinite] = cases{k, :};
    X = case_matrix(M, N, nonFinite);
    [L, H, V, Ls] = dycascade2(X, J);
    [l, h, v, ls] = deal(zeros(M, N), zeros(M, N, J), zeros(M, N, J), zeros(M, N, J));
    Y = dyicascade2(L, H + 0.5, V, 'Method', 'published');
    y = zeros(M, N);
    for r0 = 1:tileSize(1):M
      for c0 = 1:tileSize(2):N
        t = [r0, min(M, r0 + tileSize(1) - 1), c0, min(N, c0 + tileSize(2) - 1)];
        rows = t(1):t(2);
        columns = t(3):t(4);
        shape = [numel(rows), numel(columns), J];
        % Only the window is handed over: a read outside it cannot go unseen.
        w = dytile2(J, t, [M N]);
        [tl, th, tv, tls] = dytile2(X(w(1):w(2), w(3):w(4)), J, t, [M N], w([1 3]));
        l(rows, columns) = tl;
        h(rows, columns, :) = reshape(th, shape);
        v(rows, columns, :) = reshape(tv, shape);
        ls(rows, columns, :) = reshape(tls, shape);
        w = dyitile2(J, t, [M N]);
        y(rows, columns) = dyitile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :) + 0.5, ...
                                    V(w(1):w(2), w(3):w(4), :), t, [M N], w([1 3]));
      end
    end
    what = sprintf('%dx%d, J = %d, tiles %dx%d', M, N, J, tileSize);
    assert(same_bits(l, L) && same_bits(h, H) && same_bits(v, V) && same_bits(ls, Ls), '%s: forward', what);
    assert(same_bits(y, Y), '%s: inverse', what);
  end
end

function windows_and_refusals()
  % An interior tile reads 2 * (2^J - 1) samples either side (forward) and
  % 3 * (2^J - 1) (inverse); at a border the window stops there; a tile
  % near both borders reads the whole axis.
  assert(isequal(dytile2(3, [101 150 201 260], [1000 1000]), [87 164 187 274]));
  assert(isequal(dyitile2(3, [101 150 201 260], [1000 1000]), [80 171 180 281]));
  assert(isequal(dytile2(2, [1 10 991 1000], [1000 1000]), [1 16 985 1000]));
  assert(isequal(dytile2(5, [5 6 1 10], [40 1000]), [1 40 1 72]));

  X = rand(100);
  refused = {
    @() dytile2(X(2:end, :), 2, [1 10 1 10], [100 100], [2 1]), 'dytile2:badInput'   % misses row 1
    @() dytile2(X, 2, [1 10 1 10], [90 100], [1 1]), 'dytile2:badInput'              % beyond the image
    @() dytile2(X, 2, [10 1 1 10], [100 100], [1 1]), 'dytile2:badInput'             % empty tile
    @() dytile2(X, 2, [1 10 1 101], [100 100], [1 1]), 'dytile2:badInput'            % outside
    @() dytile2(X, 32, [1 10 1 10], [100 100], [1 1]), 'dytile2:badScale'
    @() dytile2(X, 1.5, [1 10 1 10], [100 100], [1 1]), 'dytile2:badScale'
    @() dytile2(single(X), 2, [1 10 1 10], [100 100], [1 1]), 'dytile2:badInput'
    @() dyitile2(X, zeros(100, 100, 2), zeros(100, 99, 2), [1 10 1 10], [100 100], [1 1]), 'dyitile2:badInput'
    @() dyitile2(X, zeros(100, 100, 2), zeros(100, 100, 2), [1 10 1 10], [100 100], [5 5]), 'dyitile2:badInput'
  };
  for k = 1:size(refused, 1)
    nout = 3 - 2 * strncmp(refused{k, 2}, 'dyitile2', 8);
    outputs = cell(1, nout);
    try
      [outputs{:}] = refused{k, 1}();
      error('test_tiles:noError', 'refusal %d: no error', k);
    catch err
      assert(strcmp(err.identifier, refused{k, 2}), 'refusal %d: %s (%s), want %s', k, err.identifier, ...
             err.message, refused{k, 2});
    end
  end
end

function netcdf_round_trip(folder)
  X = case_matrix(130, 97, true);
  input = fullfile(folder, 'round.nc');
  % The first 2D numeric variable is the one read: not the 1D one, not text.
  nccreate(input, 'axis', 'Dimensions', {'row', 130}, 'Datatype', 'double');
  nccreate(input, 'X', 'Dimensions', {'row', 130, 'column', 97}, 'Datatype', 'double');
  nccreate(input, 'counts', 'Dimensions', {'row', 130, 'column', 97}, 'Datatype', 'int16');
  ncwrite(input, 'X', X);
  counts = int16(randi([-3000 3000], 130, 97));
  ncwrite(input, 'counts', counts);
  for J = [1 4]
    output = fullfile(folder, sprintf('round_dy%d.nc', J));
    written = dycascade2nc(input, J, output, 'TileSize', [37 41], 'Quiet', true);
    assert(strcmp(written, output));
    expect_planes(output, X, J, 'NetCDF double');
  end
  output = fullfile(folder, 'counts_dy.nc');
  dycascade2nc(input, 3, output, 'Variable', 'counts', 'TileSize', [64 64], 'Quiet', true);
  expect_planes(output, double(counts), 3, 'NetCDF int16');

  image = uint8(randi([0 255], 77, 90));
  imwrite(image, fullfile(folder, 'picture.png'));
  dycascade2nc(fullfile(folder, 'picture.png'), 2, fullfile(folder, 'picture.nc'), 'TileSize', [20 1000], ...
               'Quiet', true);
  expect_planes(fullfile(folder, 'picture.nc'), double(image), 2, 'PNG');
end

function expect_planes(file, X, J, what)
  [L, H, V] = dycascade2(X, J);
  assert(same_bits(ncread(file, 'LOWPASS'), L), '%s, J = %d: LOWPASS', what, J);
  assert(same_bits(ncread(file, 'HOR_DETAIL'), H), '%s, J = %d: HOR_DETAIL', what, J);
  assert(same_bits(ncread(file, 'VER_DETAIL'), V), '%s, J = %d: VER_DETAIL', what, J);
end

function bad_inputs(folder)
  good = fullfile(folder, 'good.nc');
  nccreate(good, 'X', 'Dimensions', {'row', 20, 'column', 30}, 'Datatype', 'double');
  ncwrite(good, 'X', rand(20, 30));
  cube = fullfile(folder, 'cube.nc');
  nccreate(cube, 'C', 'Dimensions', {'row', 4, 'column', 5, 'page', 3}, 'Datatype', 'double');
  nccreate(cube, 'name', 'Dimensions', {'letter', 8}, 'Datatype', 'char');
  text = fullfile(folder, 'notes.txt');
  fid = fopen(text, 'w');
  fprintf(fid, 'neither NetCDF nor an image\n');
  fclose(fid);
  existing = fullfile(folder, 'existing.nc');
  fid = fopen(existing, 'w');
  fprintf(fid, 'kept');
  fclose(fid);
  out = fullfile(folder, 'bad_out.nc');
  refused = {
    {fullfile(folder, 'missing.nc'), 2, out}, 'dycascade2nc:missingFile', 'missing.nc'
    {text, 2, out}, 'dycascade2nc:unreadableFile', 'notes.txt'
    {cube, 2, out}, 'dycascade2nc:badVariable', 'cube.nc'
    {cube, 2, out, 'Variable', 'C'}, 'dycascade2nc:badVariable', 'C in'
    {good, 2, out, 'Variable', 'Y'}, 'dycascade2nc:badVariable', 'no variable Y'
    {good, 2, existing}, 'dycascade2nc:outputExists', 'existing.nc'
    {good, 0, out}, 'dycascade2nc:badScale', 'J'
    {good, 2, good, 'Overwrite', true}, 'dycascade2nc:badOutput', 'good.nc'
    {{good, fullfile(folder, 'missing.png')}, 2, folder}, 'dycascade2nc:missingFile', 'missing.png'
    {{good, text}, 2, fullfile(folder, 'list')}, 'dycascade2nc:jobFailed', 'notes.txt'
    {good, 2, out, 'Workers', -1}, 'dycascade2nc:badWorkers', 'Workers'
    {good, 2, out, 'TileSize', [0 5]}, 'dycascade2nc:badInput', 'TileSize'
  };
  for k = 1:size(refused, 1)
    [args, identifier, named] = refused{k, :};
    try
      dycascade2nc(args{:}, 'Quiet', true);
      error('test_tiles:noError', 'bad input %d: no error', k);
    catch err
      assert(strcmp(err.identifier, identifier), 'bad input %d: %s (%s), want %s', k, err.identifier, ...
             err.message, identifier);
      assert(~isempty(strfind(err.message, named)), 'bad input %d: "%s" does not name %s', k, err.message, named);
    end
    assert(~exist(out, 'file') && ~exist([out '.partial'], 'file'), 'bad input %d left an output', k);
  end
  fid = fopen(existing);
  assert(strcmp(fread(fid, Inf, 'char=>char')', 'kept'), 'a refused output was changed');
  fclose(fid);
  % The failed list wrote its good file completely and left nothing of the other.
  assert(~exist(fullfile(folder, 'list', 'notes.nc'), 'file') && ...
         ~exist(fullfile(folder, 'list', 'notes.nc.partial'), 'file'));
  dycascade2nc(good, 2, existing, 'Overwrite', true, 'Quiet', true);
  expect_planes(existing, ncread(good, 'X'), 2, 'overwritten');
end

function two_workers(folder)
  pkg load parallel
  X = case_matrix(150, 170, false);
  input = fullfile(folder, 'workers.nc');
  nccreate(input, 'X', 'Dimensions', {'row', 150, 'column', 170}, 'Datatype', 'double');
  ncwrite(input, 'X', X);
  % One file: its tiles on two workers.
  dycascade2nc(input, 3, fullfile(folder, 'workers_dy.nc'), 'TileSize', [40 50], 'Workers', 2, 'Quiet', true);
  expect_planes(fullfile(folder, 'workers_dy.nc'), X, 3, 'two workers, tiles');
  % A list: one file per worker, each read and written by the worker.
  images = cell(1, 5);
  for k = 1:5
    images{k} = fullfile(folder, sprintf('stack%d.png', k));
    imwrite(uint8(randi([0 255], 60 + k, 50)), images{k});
  end
  written = dycascade2nc([images, {input}], 4, fullfile(folder, 'stack'), 'Workers', 2, 'TileSize', [32 32], ...
                         'Quiet', true);
  for k = 1:5
    assert(strcmp(written{k}, fullfile(folder, 'stack', sprintf('stack%d.nc', k))));
    expect_planes(written{k}, double(imread(images{k})), 4, sprintf('two workers, file %d', k));
  end
  expect_planes(written{6}, X, 4, 'two workers, NetCDF in a list');
end

function worker_that_dies(folder)
  % An imread earlier on the path ends the worker process that reads the
  % image; parcellfun hands the workers the client's path.
  shadow = fullfile(folder, 'shadow');
  mkdir(shadow);
  fid = fopen(fullfile(shadow, 'imread.m'), 'w');
  fprintf(fid, 'function X = imread(varargin)\n  kill(getpid(), 9);\nend\n');
  fclose(fid);
  imwrite(uint8(randi([0 255], 40, 40)), fullfile(folder, 'die.png'));
  warning('off', 'Octave:shadowed-function');
  addpath(shadow, '-begin');
  restore = onCleanup(@() rmpath(shadow));
  out = fullfile(folder, 'dying');
  try
    dycascade2nc({fullfile(folder, 'die.png')}, 2, out, 'Workers', 2, 'Quiet', true);
    error('test_tiles:noError', 'a dying worker went unnoticed');
  catch err
    assert(strcmp(err.identifier, 'dycascade2nc:workerDied'), '%s: %s', err.identifier, err.message);
    assert(~isempty(strfind(err.message, 'die.png')), 'the error does not name the file: %s', err.message);
  end
  assert(~exist(fullfile(out, 'die.nc'), 'file') && ~exist(fullfile(out, 'die.nc.partial'), 'file'), ...
         'a dying worker left an output');
end

function progress_line(folder)
  X = rand(400, 300);
  input = fullfile(folder, 'progress.nc');
  nccreate(input, 'X', 'Dimensions', {'row', 400, 'column', 300}, 'Datatype', 'double');
  ncwrite(input, 'X', X);
  out = fullfile(folder, 'progress_dy.nc');
  quiet = evalc('dycascade2nc(input, 2, out, ''TileSize'', [10 10], ''Quiet'', true);');
  assert(isempty(quiet), 'Quiet printed "%s"', quiet);
  % 1200 tiles written a few at a time take more than the second after
  % which the line appears.
  shown = evalc('dycascade2nc(input, 2, out, ''TileSize'', [10 10], ''Overwrite'', true);');
  assert(~isempty(regexp(shown, 'dycascade2nc: 1200 of 1200 tiles done, \d+:\d\d elapsed', 'once')), ...
         'progress line: "%s"', shown);
  assert(~isempty(regexp(shown, 'of 1200 tiles done, \d+:\d\d elapsed, about \d+:\d\d left', 'once')), ...
         'no estimate in "%s"', shown);
end

function remove_folder(folder)
  confirm_recursive_rmdir(false);
  rmdir(folder, 's');
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && isa(a, 'double') && ...
         all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64') | (isnan(a(:)) & isnan(b(:))));
end
