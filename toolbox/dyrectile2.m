function varargout = dyrectile2(varargin)
%DYRECTILE2  The exact inverse cascade over one tile of a matrix, from the part of the planes the tile depends on.
%   WINDOW = DYRECTILE2(J, TILE, IMAGE_SIZE)
%   ARRAY_OUT = DYRECTILE2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
%
%   Compiled plug-in behind DYICASCADE2(..., 'TileSize', ...) with the
%   method 'exact' (the chain of DYREC2): the rows TILE(1):TILE(2) and
%   columns TILE(3):TILE(4) of DYICASCADE2(L, H, V), bit for bit, from the
%   window of the planes they depend on.
%
%   Inputs
%     J           the number of scales (window form only).
%     TILE        [firstRow lastRow firstColumn lastColumn], counted from 1.
%     IMAGE_SIZE  [M N], the size of the whole planes.
%     LOWPASS     a real double block of L, LOWPASS(1,1) = L(ORIGIN(1),
%                 ORIGIN(2)), covering WINDOW; HOR_DETAIL and VER_DETAIL
%                 the same block of H and V, J pages each.
%
%   Outputs
%     WINDOW      the rows and columns the tile depends on: the tile
%                 widened by 3*(2^J - 1) on each side (each scale j reads
%                 3*2^j samples either way), clipped at the borders, as for
%                 DYITILE2. That holds while 3*2^(J-1) <= min(M, N); for a
%                 larger J the exact inverse of some scale solves an axis as
%                 a whole (or the mirror continues periodically), and WINDOW
%                 is the whole matrix: the tile is then the whole
%                 computation.
%     ARRAY_OUT   TM-by-TN.
%
%   Example
%     X = rand(200);
%     [L, H, V] = dycascade2(X, 3);
%     tile = [137 200 1 64];
%     w = dyrectile2(3, tile, size(X));              % 21 = 3*(2^3 - 1) beyond the tile
%     assert(isequal(w, [116 200 1 85]))
%     y = dyrectile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :), ...
%                    V(w(1):w(2), w(3):w(4), :), tile, size(X), w([1 3]));
%     Y = dyicascade2(L, H, V);                      % the exact method
%     assert(isequal(y, Y(137:200, 1:64)))           % the same bits
%
%   See also DYICASCADE2, DYREC2, DYITILE2, DYTILE2.
  dy_not_built('dyrectile2');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## Within 3*2^(J-1) <= min(M, N) the window is the tile widened by
%! ## 3*(2^J - 1); beyond it the whole matrix.
%! assert(dyrectile2(2, [20 30 40 50], [100 100]), [11 39 31 59]);
%! assert(dyrectile2(5, [10 20 100 120], [48 300]), [1 48 7 213]);
%! assert(dyrectile2(5, [10 20 100 120], [47 300]), [1 47 1 300]);
%!test
%! ## Tiles that cover the matrix give the exact inverse, bit for bit, also
%! ## where J is so large that each tile is the whole computation.
%! for J = [2 5]
%!   X = rand(30, 40);
%!   [L, H, V] = dycascade2(X, J);
%!   Y = dyicascade2(L, H, V);
%!   T = zeros(size(X));
%!   for t = {[1 15 1 40], [16 30 1 20], [16 30 21 40]}
%!     t = t{1};  w = dyrectile2(J, t, size(X));
%!     T(t(1):t(2), t(3):t(4)) = dyrectile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :), ...
%!                                          V(w(1):w(2), w(3):w(4), :), t, size(X), w([1 3]));
%!   end
%!   assert(isequal(T, Y));
%! end
%!error <dyrectile2 requires a whole number of scales J from 0 to 31 \[J\]> w = dyrectile2(40, [1 10 1 10], [20 20]);
%!error id=dyrectile2:badInput w = dyrectile2(3, [1 30 1 10], [20 20]);
