% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function bench_out_of_core_check(input, output)
%BENCH_OUT_OF_CORE_CHECK  Tiles of the out-of-core output against dytile2
%   on the input's window (the tiled route the Octave suite holds bit for
%   bit against dycascade2): the four corners, a strip boundary and the
%   middle, every plane.
  pkg load netcdf
  info = ncinfo(output);
  sizes = info.Variables(strcmp({info.Variables.Name}, 'HOR_DETAIL')).Size;
  [M, N, J] = deal(sizes(1), sizes(2), sizes(3));
  t = 300;
  tiles = [1 t 1 t; 1 t N-t+1 N; M-t+1 M 1 t; M-t+1 M N-t+1 N; 1000 1100 2000 2100; M/2 M/2+t N/2 N/2+t];
  for k = 1:size(tiles, 1)
    tile = tiles(k, :);
    w = dytile2(J, tile, [M N]);
    data = ncread(input, 'X', w([1 3]), [w(2) - w(1) + 1, w(4) - w(3) + 1]);
    [l, h, v] = dytile2(data, J, tile, [M N], w([1 3]));
    shape = [tile(2) - tile(1) + 1, tile(4) - tile(3) + 1];
    start = tile([1 3]);
    assert(isequal(ncread(output, 'LOWPASS', start, shape), l), 'tile %d: LOWPASS', k);
    assert(isequal(ncread(output, 'HOR_DETAIL', [start 1], [shape J]), reshape(h, [shape J])), 'tile %d: H', k);
    assert(isequal(ncread(output, 'VER_DETAIL', [start 1], [shape J]), reshape(v, [shape J])), 'tile %d: V', k);
  end
  printf('out of core: %d tiles of the %dx%dx%d output checked bit for bit\n', size(tiles, 1), M, N, J);
end
