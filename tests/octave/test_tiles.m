% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_tiles()
% Tiles and files: every tile served by dytile2 / dyitile2 / dyrectile2 from
% the window it reports, assembled, is the single cascade bit for bit; so
% are dycascade2 and dyicascade2 with 'TileSize' (every method of the
% inverse, every input class, colour, two workers); dycascade2nc
% writes the same bits to NetCDF, grey or colour, at any deflate level,
% here and on two worker processes, with its progress in lines in a log; bad
% inputs and a worker that dies end in errors that name the file, leaving
% no output that looks complete.
  pkg load netcdf
  rand('state', 15);
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));

  tiles_equal_the_single_cascade();
  windows_and_refusals();
  tile_size_option_gives_the_single_call();
  tile_options_refused();
  netcdf_round_trip(folder);
  colour_and_compression(folder);
  bad_inputs(folder);
  two_workers(folder);
  two_workers_in_memory();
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
    Z = dyicascade2(L, H + 0.5, V, 'Method', 'exact');
    y = zeros(M, N);
    z = zeros(M, N);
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
        w = dyrectile2(J, t, [M N]);
        z(rows, columns) = dyrectile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :) + 0.5, ...
                                      V(w(1):w(2), w(3):w(4), :), t, [M N], w([1 3]));
      end
    end
    what = sprintf('%dx%d, J = %d, tiles %dx%d', M, N, J, tileSize);
    assert(same_bits(l, L) && same_bits(h, H) && same_bits(v, V) && same_bits(ls, Ls), '%s: forward', what);
    assert(same_bits(y, Y), '%s: inverse', what);
    assert(same_bits(z, Z), '%s: exact inverse', what);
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
  % The exact inverse reads as far as the published one where every scale's
  % one-sided band fits (3 * 2^(J-1) <= min(M, N)), and the whole matrix
  % where it does not.
  assert(isequal(dyrectile2(3, [101 150 201 260], [1000 1000]), [80 171 180 281]));
  assert(isequal(dyrectile2(2, [1 10 991 1000], [1000 1000]), [1 19 982 1000]));
  assert(isequal(dyrectile2(4, [1 2 1 2], [24 1000]), [1 24 1 47]));
  assert(isequal(dyrectile2(4, [1 2 1 2], [23 1000]), [1 23 1 1000]));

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
    @() dyrectile2(X, zeros(100, 100, 2), zeros(100, 99, 2), [1 10 1 10], [100 100], [1 1]), 'dyrectile2:badInput'
    @() dyrectile2(X, zeros(100, 100, 2), zeros(100, 100, 2), [1 10 1 10], [100 100], [5 5]), 'dyrectile2:badInput'
    @() dyrectile2(X(1:50, :), zeros(50, 100, 2), zeros(50, 100, 2), [40 50 1 10], [100 100], [1 1]), ...
        'dyrectile2:badInput'                                                                % misses rows 51-62
    @() dyrectile2(32, [1 10 1 10], [100 100]), 'dyrectile2:badScale'
    @() dyrectile2(single(X), zeros(100, 100, 2), zeros(100, 100, 2), [1 10 1 10], [100 100], [1 1]), ...
        'dyrectile2:badInput'
  };
  for k = 1:size(refused, 1)
    nout = 3 - 2 * (strncmp(refused{k, 2}, 'dyitile2', 8) || strncmp(refused{k, 2}, 'dyrectile2', 10));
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

% dycascade2(..., 'TileSize') and dyicascade2(..., 'TileSize') against the
% single call, bit for bit and class for class, for every method of the
% inverse: tiles smaller than the halo, tiles that do not divide the size,
% J so large that the mirror continues (the exact inverse then works on the
% whole matrix, the published one still by tiles), non-finite samples, the
% input classes and colour. The planes given to the inverse are disturbed,
% as a user's processing would.
function cases = option_cases()
  cases = {
  % M    N    J  tile      input
    61,  47,  3, [8 8],    'double'
    40,  33,  4, [3 5],    'double'
    96,  70,  5, [33 70],  'double'
    9,   12,  6, [4 4],    'double'
    1,   30,  3, [1 7],    'double'
    70,  80,  3, [9 11],   'non-finite'
    48,  50,  4, [1 50],   'non-finite'
    30,  40,  3, [7 9],    'single'
    40,  33,  3, [7 9],    'uint8 colour'
    25,  31,  2, [10 10],  'int16'
    20,  20,  2, [6 6],    'logical'
    12,  13,  3, [5 5],    'single colour'
  };
end

function X = option_input(M, N, kind)
  switch kind
    case 'double'
      X = rand(M, N) * 200 - 100;
    case 'non-finite'
      X = case_matrix(M, N, true);
    case 'single'
      X = single(rand(M, N) * 200 - 100);
    case 'uint8 colour'
      X = uint8(randi([0 255], M, N, 3));
    case 'int16'
      X = int16(randi([-3000 3000], M, N));
    case 'logical'
      X = rand(M, N) > 0.5;
    case 'single colour'
      X = single(rand(M, N, 3));
  end
end

function tile_size_option_gives_the_single_call()
  cases = option_cases();
  for k = 1:size(cases, 1)
    [M, N, J, tileSize, kind] = cases{k, :};
    X = option_input(M, N, kind);
    what = sprintf('%dx%d %s, J = %d, tiles %dx%d', M, N, kind, J, tileSize);
    tiled = {'TileSize', tileSize, 'Quiet', true};
    whole = cell(1, 4);
    parts = cell(1, 4);
    [whole{:}] = dycascade2(X, J);
    [parts{:}] = dycascade2(X, J, tiled{:});
    names = {'LOWPASS', 'HOR_DETAIL', 'VER_DETAIL', 'LOWPASSES'};
    for o = 1:4
      assert(same_bits(parts{o}, whole{o}), '%s: dycascade2 %s', what, names{o});
    end
    % Fewer outputs asked for: the same bits.
    [l, h] = dycascade2(X, J, tiled{:});
    assert(same_bits(l, whole{1}) && same_bits(h, whole{2}), '%s: dycascade2 with two outputs', what);

    [L, H, V] = deal(whole{1:3});
    H = H + cast(0.25, class(H));
    for method = {'exact', 'published', 'lsq'}
      options = {'Method', method{1}};
      if strcmp(method{1}, 'lsq')
        options = [options, {'MaxIterations', 4}];
      end
      [Y, info] = dyicascade2(L, H, V, options{:});
      [y, tileInfo] = dyicascade2(L, H, V, options{:}, tiled{:});
      assert(same_bits(y, Y), '%s: dyicascade2 %s', what, method{1});
      assert(isequaln(tileInfo, info), '%s: dyicascade2 %s: INFO', what, method{1});
    end
  end
  % The options in any order and case, between the method's.
  X = rand(50, 45);
  [L, H, V] = dycascade2(X, 3, 'tilesize', [9 8], 'quiet', 1);
  y = dyicascade2(L, H, V, 'quiet', true, 'Method', 'Published', 'TILESIZE', [9 8]);
  assert(same_bits(y, dyicascade2(L, H, V, 'Method', 'published')), 'options in another order');
end

function tile_options_refused()
  X = rand(30);
  [L, H, V] = dycascade2(X, 2);
  refused = {
    @() dycascade2(X, 2, 'TileSize', [0 4]), 'dycascade2:badInput', 'TileSize'
    @() dycascade2(X, 2, 'TileSize', [4 4 4]), 'dycascade2:badInput', 'TileSize'
    @() dycascade2(X, 2, 'TileSize'), 'dycascade2:badInput', ''
    @() dycascade2(X, 2, 'Method', 'exact'), 'dycascade2:badInput', 'Method'
    @() dycascade2(X, 2, 'Workers', 1.5), 'dycascade2:badWorkers', 'Workers'
    @() dycascade2(X, 32, 'TileSize', [4 4]), 'dycascade2:badScaleCount', ''   % J first, as before
    @() dycascade2(X), 'dycascade2:badInput', 'two input arguments'
    @() dycascade2(complex(X), 2, 'TileSize', [4 4]), 'dycascade2:complexInput', ''
    @() dyicascade2(L, H, V, 'TileSize', [4.5 4]), 'dyicascade2:badOption', 'TileSize'
    @() dyicascade2(L, H, V, 'TileSize'), 'dyicascade2:badOption', ''
    @() dyicascade2(L, H, V, 'Method', 'nearest', 'TileSize', [4 4]), 'dyicascade2:badOption', 'nearest'
    @() dyicascade2(L, H, V, 'TileSize', [4 4], 'Shape', 'full'), 'dyicascade2:badOption', ''
    @() dyicascade2(L, H, V, 'Workers', -1), 'dyicascade2:badWorkers', 'Workers'
    @() dyicascade2(L, H, V, 'Quiet', 'yes'), 'dyicascade2:badOption', ''
    @() dyicascade2(L, H(:, 1:29, :), V, 'TileSize', [4 4]), 'dyicascade2:badInput', ''
  };
  for k = 1:size(refused, 1)
    [call, identifier, named] = refused{k, :};
    try
      call();
      error('test_tiles:noError', 'option refusal %d: no error', k);
    catch err
      assert(strcmp(err.identifier, identifier), 'option refusal %d: %s (%s), want %s', k, err.identifier, ...
             err.message, identifier);
      assert(isempty(named) || ~isempty(strfind(lower(err.message), lower(named))), 'option refusal %d: "%s" does not name %s', ...
             k, err.message, named);
    end
  end
end

% The tiles of dycascade2 and of the tiled inverses on two worker processes:
% the bits of the single call.
function two_workers_in_memory()
  pkg load parallel
  X = case_matrix(150, 130, true);
  J = 4;
  whole = cell(1, 4);
  parts = cell(1, 4);
  [whole{:}] = dycascade2(X, J);
  [parts{:}] = dycascade2(X, J, 'TileSize', [40 50], 'Workers', 2, 'Quiet', true, 'Timeout', 120);
  for o = 1:4
    assert(same_bits(parts{o}, whole{o}), 'two workers: dycascade2 output %d', o);
  end
  [L, H, V] = deal(whole{1:3});
  for method = {'exact', 'published'}
    y = dyicascade2(L, H + 0.5, V, 'Method', method{1}, 'TileSize', [64 32], 'Workers', 2, 'Quiet', true, ...
                    'Timeout', 120);
    assert(same_bits(y, dyicascade2(L, H + 0.5, V, 'Method', method{1})), 'two workers: dyicascade2 %s', method{1});
  end
  % Only 'Workers': tiles of the default size, one here.
  RGB = uint8(randi([0 255], 60, 70, 3));
  [l, h, v] = dycascade2(RGB, 3, 'Workers', 2, 'Quiet', true);
  [L, H, V] = dycascade2(RGB, 3);
  assert(same_bits(l, L) && same_bits(h, H) && same_bits(v, V), 'two workers: colour');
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

% A colour image gives DYCASCADE2's colour planes (M-by-N-by-3 and
% M-by-N-by-3-by-J, colour before scale) bit for bit, at every deflate
% level; deflate makes a smooth image's planes smaller, and more so at a
% higher level.
function colour_and_compression(folder)
  [r, c] = ndgrid(1:90, 1:110);
  smooth = 0.5 + 0.4 * sin(r / 13) .* cos(c / 17);
  picture = uint8(255 * cat(3, smooth, smooth .^ 2, 1 - smooth));
  file = fullfile(folder, 'colour.png');
  imwrite(picture, file);
  bytes = zeros(1, 3);
  levels = [0 1 9];
  for k = 1:3
    output = fullfile(folder, sprintf('colour%d.nc', levels(k)));
    dycascade2nc(file, 3, output, 'TileSize', [40 50], 'Compression', levels(k), 'Quiet', true);
    assert(isequal(size(ncread(output, 'HOR_DETAIL')), [90 110 3 3]), 'colour: HOR_DETAIL is %s', ...
           mat2str(size(ncread(output, 'HOR_DETAIL'))));
    expect_planes(output, picture, 3, sprintf('colour PNG, deflate %d', levels(k)));
    info = dir(output);
    bytes(k) = info.bytes;
  end
  assert(bytes(2) < 0.7 * bytes(1) && bytes(3) <= bytes(2), 'deflate 0, 1, 9: %s bytes', mat2str(bytes));
  % A grey image with deflate: the same bits.
  grey = uint8(255 * smooth);
  imwrite(grey, fullfile(folder, 'grey.png'));
  dycascade2nc(fullfile(folder, 'grey.png'), 2, fullfile(folder, 'grey.nc'), 'Compression', 4, 'Quiet', true);
  expect_planes(fullfile(folder, 'grey.nc'), double(grey), 2, 'grey PNG, deflate 4');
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
  % A colour image: each channel's tiles on the workers.
  picture = uint8(randi([0 255], 70, 90, 3));
  imwrite(picture, fullfile(folder, 'colour_workers.png'));
  dycascade2nc(fullfile(folder, 'colour_workers.png'), 3, fullfile(folder, 'colour_workers.nc'), ...
               'TileSize', [30 40], 'Workers', 2, 'Quiet', true);
  expect_planes(fullfile(folder, 'colour_workers.nc'), picture, 3, 'two workers, colour');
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
  % Rewritten in place (carriage returns) only on a terminal; into a log or
  % a pipe (as under ctest) whole lines, each ending in a newline.
  [target, err] = readlink('/proc/self/fd/1');
  if err == 0 && (strncmp(target, '/dev/pts/', 9) || strncmp(target, '/dev/tty', 8))
    assert(any(shown == "\r"), 'on a terminal, the line is not rewritten in place: "%s"', shown);
  else
    assert(~any(shown == "\r") && shown(end) == "\n", 'standard output is %s, not a terminal, yet: "%s"', ...
           target, strrep(shown, "\r", '\r'));
    lines = strsplit(shown(1:end-1), "\n");
    assert(all(cellfun(@(l) ~isempty(regexp(l, '^dycascade2nc: \d+ of 1200 tiles done, \d+:\d\d elapsed', 'once')), ...
                       lines)), 'not one progress report a line: "%s"', shown);
  end
end

function remove_folder(folder)
  confirm_recursive_rmdir(false);
  rmdir(folder, 's');
end

% Same size, same class (double or single) and the same bits, any NaN
% matching any NaN.
function same = same_bits(a, b)
  if isa(a, 'single')
    bits = 'uint32';
  else
    bits = 'uint64';
  end
  same = isequal(size(a), size(b)) && strcmp(class(a), class(b)) && (isa(a, 'double') || isa(a, 'single')) && ...
         all(typecast(a(:), bits) == typecast(b(:), bits) | (isnan(a(:)) & isnan(b(:))));
end
