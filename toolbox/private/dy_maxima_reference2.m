% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function R = dy_maxima_reference2(X, J, threshold, outputClass)
%DY_MAXIMA_REFERENCE2  The maxima representation of one plane as DYMAXIMA2
%   computed it in M-file code, over DYCASCADE2: the route that the compiled
%   maxima_dymaxima2 follows to the bit. X is one checked M-by-N double
%   plane, J the scales, THRESHOLD the fraction of each scale's largest
%   modulus, OUTPUTCLASS the class of the values.
  % The work in units where X's largest magnitude is in (1/2, 1]: no
  % overflow, and c*X gives the same maxima with c times the values for any
  % power of two c.
  [X, k] = dy_unit_scale(X);
  [M, N] = size(X);
  [L, H, V] = dycascade2(X, J);
  R = struct('kind', 'dymaxima2', 'size', [M N], 'J', J, 'lowpass', cast(dy_times_pow2(L, k), outputClass), ...
             'index', {cell(1, J)}, 'hor', {cell(1, J)}, 'ver', {cell(1, J)});
  for j = 0:J - 1
    [GX, GY] = dy_edges_align2(H(:, :, j + 1), V(:, :, j + 1), j);
    MOD = sqrt(GX .^ 2 + GY .^ 2);
    % the borders keep their maxima: a neighbour outside counts as lower
    idx = find(dy_edges_nms2(MOD, GX, GY, threshold * max(MOD(:)), true));
    R.index{j + 1} = uint32(idx);
    R.hor{j + 1} = cast(dy_times_pow2(GX(idx), k), outputClass);
    R.ver{j + 1} = cast(dy_times_pow2(GY(idx), k), outputClass);
  end
end
