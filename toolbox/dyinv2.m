function varargout = dyinv2(varargin)
%DYINV2  One inverse scale of the undecimated dyadic wavelet transform of a matrix.
%   ARRAY_OUT = DYINV2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)
%
%   Rebuilds the matrix from the three planes that DYFWD2 returns at the same
%   scale, taken in that order. Each plane is filtered along its rows and then
%   along its columns with the 7-tap reconstruction filters, dilated a trous,
%   with mirrored borders, and the three are added.
%
%   Inputs, each an M-by-N real double matrix of the same size
%     LOWPASS     the smoothed plane (filtered with H along both axes).
%     HOR_DETAIL  the difference along the rows, i.e. along the second index
%                 (filtered with K along the rows, L along the columns).
%     VER_DETAIL  the difference along the columns, i.e. along the first
%                 index (filtered with L along the rows, K along the columns).
%     SCALE       the scale j, a real numeric scalar.
%
%   Output
%     ARRAY_OUT   M-by-N matrix. With d = 2^j it equals the matrix given to
%                 DYFWD2 to within 4e-5 times its largest magnitude at every
%                 row r and column c (counted from 0) with 3*d <= r < M-2*d and
%                 3*d <= c < N-2*d; nearer the borders it differs in general.
%
%   This is the published inverse, kept bit for bit. For the exact inverse,
%   which gives the matrix back to rounding at every sample, the borders
%   included, at every size and scale, use DYREC2 (same arguments);
%   DYICASCADE2 uses it by default.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) means tap spacing 0: ARRAY_OUT is
%       (HOR_DETAIL + VER_DETAIL) * (1/128)^2 wherever LOWPASS is finite, NaN
%       where it is Inf or NaN.
%     - The largest scale a size allows with these 7-tap filters is the
%       largest j with M >= 3*2^j and N >= 3*2^j. Beyond it the mirror image
%       continues periodically and the call is still served.
%     - SCALE >= 31 and NaN are refused with the error dyinv2:badScale.
%   Planes of different sizes, or not full double matrices, are refused with
%   dyinv2:badInput.
%
%   Threads: DYINV2 runs on the caller's thread (it starts no thread of
%   its own, inside parfor or an embedded host too) unless a count is set
%   with DYTHREADS or the environment variable DY_NUM_THREADS; then large
%   calls split over that many threads, with the same results to the bit.
%
%   Example
%     X = rand(64);  j = 2;  d = 2^j;
%     [L, H, V] = dyfwd2(X, j);
%     Y = dyinv2(L, H, V, j);
%     k = 3*d+1 : 64-2*d;                 % 3*d <= r-1 < M-2*d, the same for c
%     assert(max(max(abs(Y(k, k) - X(k, k)))) <= 4e-5 * max(abs(X(:))))
%
%   See also DYTHREADS, DYREC2, DYFWD2, DYICASCADE2, DYINV1.
  dy_not_built('dyinv2');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## A constant LOWPASS with no details gives the constant back everywhere,
%! ## the borders included.
%! for j = [0 1 3]
%!   Y = dyinv2(7 * ones(24, 30), zeros(24, 30), zeros(24, 30), j);
%!   assert(Y, 7 * ones(24, 30), 1e-14);
%! end
%!test
%! ## The planes swap with the axes: the inverse of the transposed planes,
%! ## HOR_DETAIL and VER_DETAIL exchanged, is the transposed inverse.
%! X = rand(16, 24);  j = 1;
%! [L, H, V] = dyfwd2(X, j);
%! Y = dyinv2(L, H, V, j);
%! assert(dyinv2(L.', V.', H.', j), Y.', 1e-14);
%!test
%! ## Scale -1 and below: (HOR_DETAIL + VER_DETAIL) / 128^2 where LOWPASS is finite.
%! H = 128^2 * [1 2; 3 4];  V = 128^2 * [1 0; 0 -1];
%! Y = dyinv2([0 NaN; 0 0], H, V, -1);
%! assert(isequal(Y([1 2 4]), [2 3 3]) && isnan(Y(1, 2)));
%!error <dyinv2 requires planes of the same size \[LOWPASS HOR_DETAIL VER_DETAIL\]> Y = dyinv2(ones(4), ones(4), ones(3), 1);
%!error <dyinv2 requires a real scalar below 31 that is not NaN \[SCALE\]> Y = dyinv2(ones(4), ones(4), ones(4), NaN);
