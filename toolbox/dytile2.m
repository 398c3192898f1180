function varargout = dytile2(varargin)
%DYTILE2  The forward cascade over one tile of a matrix, from the part of the matrix the tile depends on.
%   WINDOW = DYTILE2(J, TILE, IMAGE_SIZE)
%   [LOWPASS, HOR_DETAIL, VER_DETAIL] = DYTILE2(DATA, J, TILE, IMAGE_SIZE, ORIGIN)
%   [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = DYTILE2(DATA, J, TILE, IMAGE_SIZE, ORIGIN)
%
%   Compiled plug-in behind DYCASCADE2(X, J, 'TileSize', ...) and
%   DYCASCADE2NC: the planes that DYCASCADE2(X, J) gives over the rows
%   TILE(1):TILE(2) and columns TILE(3):TILE(4) of an M-by-N matrix X, bit
%   for bit, computed from the window of X they depend on.
%
%   Inputs
%     J           the number of scales, a whole number from 0 to 31.
%     TILE        [firstRow lastRow firstColumn lastColumn], counted from 1,
%                 inside IMAGE_SIZE.
%     IMAGE_SIZE  [M N], the size of the whole matrix X.
%     DATA        a real double block of X: DATA(1,1) is X(ORIGIN(1),
%                 ORIGIN(2)). It must cover WINDOW; more is allowed (X
%                 itself, with ORIGIN [1 1]).
%
%   Outputs
%     WINDOW      [firstRow lastRow firstColumn lastColumn] of X that the
%                 tile depends on: the tile widened by 2*(2^J - 1) on each
%                 side (the reach of the J dilated 5-tap frames, their
%                 zero taps included), clipped at the borders of X.
%     LOWPASS     TM-by-TN, the tile of the last scale's LOWPASS.
%     HOR_DETAIL, VER_DETAIL, LOWPASSES
%                 TM-by-(TN*J): page j+1 of the tile is columns
%                 j*TN+1 .. (j+1)*TN; reshape(HOR_DETAIL, TM, TN, J) gives
%                 the pages as DYCASCADE2 does.
%
%   Each scale of the cascade mirrors its own LOWPASS at the borders of X
%   (not the input: the filters are not symmetric about the output
%   position). A window that stops at a border therefore runs each scale's
%   step on that scale's own samples mirrored there, which is exact because
%   the window reaches further into X than the mirrored positions; a window
%   that stops at both borders of an axis (a small X, or J so large that
%   the mirror continues periodically) is that whole axis.
%
%   Example
%     X = rand(300, 200);
%     J = 3;  tile = [101 150 51 100];
%     w = dytile2(J, tile, size(X));                 % [87 164 37 114]
%     [l, h] = dytile2(X(w(1):w(2), w(3):w(4)), J, tile, size(X), w([1 3]));
%     [L, H] = dycascade2(X, J);
%     isequal(reshape(h, 50, 50, J), H(101:150, 51:100, :))   % true
%
%   See also DYCASCADE2, DYITILE2, DYCASCADE2NC.
  dy_not_built('dytile2');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## The window is the tile widened by 2*(2^J - 1), clipped at the borders.
%! assert(dytile2(2, [10 20 30 40], [100 100]), [4 26 24 46]);
%! assert(dytile2(3, [1 5 90 100], [100 100]), [1 19 76 100]);
%! assert(dytile2(0, [3 4 5 6], [10 10]), [3 4 5 6]);
%!test
%! ## A tile's planes, from its window alone or from the whole matrix, are
%! ## those of DYCASCADE2 over the tile, bit for bit, at a corner too.
%! X = rand(40, 30);  J = 3;
%! [L, H, V, LL] = dycascade2(X, J);
%! for tile = {[11 20 6 15], [31 40 1 30], [1 40 1 30]}
%!   t = tile{1};  w = dytile2(J, t, size(X));
%!   [l, h, v, ll] = dytile2(X(w(1):w(2), w(3):w(4)), J, t, size(X), w([1 3]));
%!   [l1, h1] = dytile2(X, J, t, size(X), [1 1]);
%!   r = t(1):t(2);  c = t(3):t(4);  pages = [numel(r), numel(c), J];
%!   assert(isequal(l, L(r, c), l1) && isequal(reshape(h, pages), H(r, c, :), reshape(h1, pages)));
%!   assert(isequal(reshape(v, pages), V(r, c, :)) && isequal(reshape(ll, pages), LL(r, c, :)));
%! end
%!error <dytile2 requires TILE as \[firstRow lastRow firstColumn lastColumn\] inside IMAGE_SIZE> w = dytile2(3, [1 30 1 10], [20 20]);
%!error <covering the window> [l, h, v] = dytile2(ones(5), 3, [1 10 1 10], [20 20], [1 1]);
