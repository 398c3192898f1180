% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_tiles_cluster(folder)
% The cluster mode of the parallel package: a server on this machine (the
% loopback, started by tools/tests.d/55-cluster.sh), reached through
% pconnect and netcellfun. Files of a list, the tiles of one file, and the
% tiles of dycascade2 and dyicascade2 (exact and published) on a matrix in
% memory give the bits of the serial run. FOLDER is a folder that the server can read
% and write at the same path.
  pkg load parallel
  pkg load netcdf
  rand('state', 55);
  connections = pconnect({'localhost'}, struct('use_tls', false));
  closer = onCleanup(@() sclose(connections));

  inputs = cell(1, 4);
  for k = 1:3
    inputs{k} = fullfile(folder, sprintf('slide%d.png', k));
    imwrite(uint8(randi([0 255], 90 + 7 * k, 80)), inputs{k});
  end
  inputs{4} = fullfile(folder, 'scene.nc');
  X = rand(160, 140) * 1000;
  nccreate(inputs{4}, 'X', 'Dimensions', {'row', 160, 'column', 140}, 'Datatype', 'double');
  ncwrite(inputs{4}, 'X', X);

  serial = dycascade2nc(inputs, 3, fullfile(folder, 'serial'), 'TileSize', [50 60], 'Quiet', true);
  cluster = dycascade2nc(inputs, 3, fullfile(folder, 'cluster'), 'TileSize', [50 60], 'Workers', connections, ...
                         'Quiet', true);
  for k = 1:numel(inputs)
    same_files(cluster{k}, serial{k}, sprintf('file %d of the list', k));
  end

  one = dycascade2nc(inputs{4}, 4, fullfile(folder, 'tiles_cluster.nc'), 'TileSize', [32 48], ...
                     'Workers', connections, 'Quiet', true);
  same_files(one, dycascade2nc(inputs{4}, 4, fullfile(folder, 'tiles_serial.nc'), 'Quiet', true), ...
             'tiles of one file');

  tiled = {'TileSize', [40 50], 'Workers', connections, 'Quiet', true};
  [L, H, V] = dycascade2(X, 4);
  [l, h, v] = dycascade2(X, 4, tiled{:});
  assert(same_bits(l, L) && same_bits(h, H) && same_bits(v, V), 'tiles of dycascade2 on the cluster');
  for method = {'exact', 'published'}
    y = dyicascade2(L, H + 1, V, 'Method', method{1}, tiled{:});
    assert(same_bits(y, dyicascade2(L, H + 1, V, 'Method', method{1})), 'tiles of dyicascade2 %s on the cluster', ...
           method{1});
  end
  printf('test_tiles_cluster: the cluster gave the serial bits for %d files and %d tiles, and for the tiles in memory\n', ...
         numel(inputs), ceil(160 / 32) * ceil(140 / 48));
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && all(typecast(a(:), 'uint64') == typecast(b(:), 'uint64'));
end

function same_files(a, b, what)
  for name = {'LOWPASS', 'HOR_DETAIL', 'VER_DETAIL'}
    x = ncread(a, name{1});
    y = ncread(b, name{1});
    assert(isequal(size(x), size(y)) && all(typecast(x(:), 'uint64') == typecast(y(:), 'uint64')), ...
           '%s: %s differs from the serial run', what, name{1});
  end
end
