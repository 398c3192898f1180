function varargout = dyitile2(varargin)
%DYITILE2  The published inverse cascade over one tile of a matrix, from the part of the planes the tile depends on.
%   WINDOW = DYITILE2(J, TILE, IMAGE_SIZE)
%   ARRAY_OUT = DYITILE2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
%
%   Compiled plug-in behind DYICASCADE2(..., 'TileSize', ...) for the chain
%   of DYINV2 (the published inverse): the rows TILE(1):TILE(2) and columns
%   TILE(3):TILE(4) of DYICASCADE2(L, H, V), bit for bit, from the window
%   of the planes they depend on.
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
%     WINDOW      the rows and columns the tile depends on: the tile widened
%                 by 3*(2^J - 1) on each side (the reach of the J dilated
%                 7-tap frames), clipped at the borders.
%     ARRAY_OUT   TM-by-TN.
%
%   Example
%     X = rand(200);
%     [L, H, V] = dycascade2(X, 3);
%     tile = [1 64 101 200];
%     w = dyitile2(3, tile, size(X));                % [1 85 80 200]
%     y = dyitile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :), ...
%                  V(w(1):w(2), w(3):w(4), :), tile, size(X), w([1 3]));
%     Y = dyicascade2(L, H, V);
%     isequal(y, Y(1:64, 101:200))                   % true
%
%   See also DYICASCADE2, DYTILE2, DYINV2.
  dy_not_built('dyitile2');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## The window is the tile widened by 3*(2^J - 1), clipped at the borders.
%! assert(dyitile2(2, [20 30 40 50], [100 100]), [11 39 31 59]);
%! assert(dyitile2(3, [90 100 1 10], [100 100]), [69 100 1 31]);
%!test
%! ## Tiles that cover the matrix give the published inverse, bit for bit.
%! X = rand(36, 50);  J = 2;
%! [L, H, V] = dycascade2(X, J);
%! Y = dyicascade2(L, H, V, 'Method', 'published');
%! T = zeros(size(X));
%! for r0 = [1 19]
%!   for c0 = [1 26]
%!     t = [r0, r0 + 17, c0, c0 + 24];  w = dyitile2(J, t, size(X));
%!     T(t(1):t(2), t(3):t(4)) = dyitile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :), ...
%!                                        V(w(1):w(2), w(3):w(4), :), t, size(X), w([1 3]));
%!   end
%! end
%! assert(isequal(T, Y));
%!error <dyitile2 requires TILE as \[firstRow lastRow firstColumn lastColumn\] inside IMAGE_SIZE> w = dyitile2(3, [1 30 1 10], [20 20]);
%!error id=dyitile2:badScale w = dyitile2(32, [1 10 1 10], [20 20]);
