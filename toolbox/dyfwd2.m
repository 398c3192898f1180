function varargout = dyfwd2(varargin)
%DYFWD2  One forward scale of the undecimated dyadic wavelet transform of a matrix.
%   [LOWPASS, HOR_DETAIL, VER_DETAIL] = DYFWD2(ARRAY_IN, SCALE)
%
%   Filters the matrix ARRAY_IN at the scale j with the quadratic spline
%   filters of Mallat and Zhong, dilated a trous (taps 2^j samples apart,
%   nothing subsampled), with mirrored borders.
%
%   Inputs
%     ARRAY_IN    M-by-N real double matrix (full; a complex matrix is
%                 accepted and only its real part is read).
%     SCALE       the scale j, a real numeric scalar.
%
%   Outputs, each M-by-N
%     LOWPASS     ARRAY_IN smoothed along both axes (5-tap filter H).
%     HOR_DETAIL  the difference along the rows, i.e. along the second index
%                 (the column index c): responds to vertical edges.
%     VER_DETAIL  the difference along the columns, i.e. along the first
%                 index (the row index r): responds to horizontal edges.
%                 Both detail planes are filtered from the unsmoothed input;
%                 sqrt(HOR_DETAIL.^2 + VER_DETAIL.^2) is the gradient modulus.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) means tap spacing 0: each plane is
%       the input times the filter's last tap, 0.0, so all three planes are
%       +0 wherever ARRAY_IN is finite and NaN where it is Inf or NaN.
%     - The largest scale a size allows with these 5-tap filters is the
%       largest j with M >= 2*2^j and N >= 2*2^j. Beyond it the mirror image
%       of the matrix continues periodically and the call is still served.
%     - SCALE >= 31 and NaN are refused with the error dyfwd2:badScale.
%
%   Where the planes lie
%     With d = 2^j, LOWPASS lies d/2 samples toward the start of ARRAY_IN
%     along both axes (half a tap spacing ahead), and a step between the
%     columns c and c+1 shows in HOR_DETAIL over the d columns c-d+1 .. c
%     only (a step between the rows r and r+1, in VER_DETAIL over the rows
%     r-d+1 .. r).
%     Applied as the cascade applies it, each scale to the LOWPASS of the
%     scale before, the shifts add up: the planes of scale j lie about
%     s = 2^j - 1 samples toward the start along each axis relative to the
%     cascade's input, and a step between the columns c and c+1 makes
%     |HOR_DETAIL| of scale j peak at column c - s. To compare such a plane
%     with the input, move it s samples toward the end: HELP DYCASCADE2
%     gives the figures across the axes and an example.
%
%   Infinite and NaN samples
%     An Inf makes NaN wherever a zero tap of the dilated filters meets it
%     (0*Inf), the zeros between the taps 2^j apart included, and a NaN
%     wherever any tap meets it. One Inf at (r, c) gives, with d = 2^j,
%     NaN throughout the (4d+1)-by-(4d+1) block of LOWPASS centred on it
%     except 16 entries that are +-Inf, and NaN in HOR_DETAIL along row r
%     over the 4d+1 columns c-2d .. c+2d except 2 entries +-Inf (VER_DETAIL:
%     down column c); at scale 0 that is a 5-by-5 block and 1-by-5 strips.
%     Everything else stays finite.
%
%   Threads: DYFWD2 runs on the caller's thread (it starts no thread of
%   its own, inside parfor or an embedded host too) unless a count is set
%   with DYTHREADS or the environment variable DY_NUM_THREADS; then large
%   calls split over that many threads, with the same results to the bit.
%
%   Examples
%     X = magic(16);  j = 1;  d = 2^j;
%     [L, H, V] = dyfwd2(X, j);
%     G = sqrt(H.^2 + V.^2);          % edge strength at scale 1
%     Y = dyinv2(L, H, V, j);         % X again, away from the borders
%     k = 3*d+1 : 16-2*d;             % where help dyinv2 says so
%     assert(max(max(abs(Y(k, k) - X(k, k)))) <= 4e-5 * max(abs(X(:))))
%
%     X = zeros(16, 32);  X(:, 17:end) = 1;   % a step between columns 16 and 17
%     j = 2;  d = 2^j;
%     [L, H, V] = dyfwd2(X, j);
%     assert(isequal(find(H(8, :)), 16-d+1 : 16) && ~any(V(:)))
%
%     X = zeros(32);  X(16, 16) = Inf;  j = 1;  d = 2^j;
%     [L, H, V] = dyfwd2(X, j);
%     assert(isequal(find(~isfinite(H(16, :))), 16-2*d : 16+2*d))
%     assert(nnz(~isfinite(H)) == 4*d+1 && nnz(isinf(H)) == 2)
%     [r, c] = find(~isfinite(L));
%     assert(isequal([min(r), max(r), min(c), max(c)], 16 + 2*d*[-1, 1, -1, 1]))
%     assert(nnz(isnan(L)) == (4*d+1)^2 - 16)
%
%   See also DYTHREADS, DYINV2, DYFWD1, DYCASCADE2, DYICASCADE2.
  dy_not_built('dyfwd2');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## Separable: HOR_DETAIL is the DETAIL of DYFWD1 along each row, VER_DETAIL
%! ## that of each column, and LOWPASS the LOWPASS of DYFWD1 along both axes;
%! ## the transposed matrix swaps the detail planes.
%! X = rand(12, 20);
%! for j = 0:2
%!   [L, H, V] = dyfwd2(X, j);
%!   Lrows = zeros(12, 20);
%!   for r = 1:12
%!     [Lrows(r, :), Dr] = dyfwd1(X(r, :), j);
%!     assert(H(r, :), Dr, 1e-15);
%!   end
%!   for c = 1:20
%!     [Lc, Dc] = dyfwd1(X(:, c).', j);
%!     assert(V(:, c), Dc.', 1e-15);
%!     [Lc, Dc] = dyfwd1(Lrows(:, c).', j);
%!     assert(L(:, c), Lc.', 1e-15);
%!   end
%!   [L1, H1, V1] = dyfwd2(X.', j);
%!   assert(L1, L.', 1e-15);
%!   assert(isequal(H1, V.') && isequal(V1, H.'));
%! end
%!test
%! ## A constant keeps its LOWPASS and has no details, the borders included,
%! ## for every shape (a row, a column, one sample) and scale.
%! for shape = {[1 9], [9 1], [1 1], [6 17]}
%!   X = 5 * ones(shape{1});
%!   for j = [0 3 12]
%!     [L, H, V] = dyfwd2(X, j);
%!     assert(isequal(L, X) && ~any(H(:)) && ~any(V(:)));
%!   end
%! end
%!test
%! ## Only the real part of a complex matrix is read.
%! X = magic(8);
%! [L, H, V] = dyfwd2(X + 1i * ones(8), 1);
%! [L1, H1, V1] = dyfwd2(X, 1);
%! assert(isequal(L, L1) && isequal(H, H1) && isequal(V, V1));
%!error <dyfwd2 requires a real scalar below 31 that is not NaN \[SCALE\]> [L, H, V] = dyfwd2(magic(4), 31);
%!error <dyfwd2 requires a full double matrix of two dimensions \[ARRAY_IN\]> [L, H, V] = dyfwd2(single(magic(4)), 1);
%!error <dyfwd2 requires three output arguments> [L, H] = dyfwd2(magic(4), 1);
%!demo
%! ## A bright square: HOR_DETAIL answers its left and right sides, VER_DETAIL
%! ## its top and bottom, the modulus all four.
%! X = zeros(64);  X(17:48, 17:48) = 1;
%! [L, H, V] = dyfwd2(X, 2);
%! clf;
%! planes = {L, H, V, sqrt(H.^2 + V.^2)};
%! titles = {'LOWPASS', 'HOR\_DETAIL', 'VER\_DETAIL', 'modulus'};
%! for k = 1:4
%!   subplot(2, 2, k);  imagesc(planes{k});  axis image;  title(titles{k});
%! end
%! colormap(gray);
