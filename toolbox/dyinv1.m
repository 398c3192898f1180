function varargout = dyinv1(varargin)
%DYINV1  One inverse scale of the undecimated dyadic wavelet transform of a signal.
%   ARRAY_OUT = DYINV1(LOWPASS, DETAIL, SCALE)
%
%   Rebuilds the signal from the two outputs of DYFWD1 at the same scale,
%   taken in that order: ARRAY_OUT = (K applied to DETAIL) + (H applied to
%   LOWPASS), with the 7-tap reconstruction filters dilated a trous and
%   mirrored borders.
%
%   Inputs
%     LOWPASS   1-by-N real double row vector, as DYFWD1 returns it.
%     DETAIL    the same size as LOWPASS. For M-by-N inputs the signals are
%               their first N elements in column order, as in DYFWD1.
%     SCALE     the scale j, a real numeric scalar.
%
%   Output
%     ARRAY_OUT 1-by-N. With d = 2^j it equals the signal given to DYFWD1 to
%               within 4e-5 times its largest magnitude at every index k
%               (counted from 0) with 3*d <= k < N-2*d; nearer the ends it
%               differs in general.
%
%   This is the published inverse, kept bit for bit. For the exact inverse,
%   which gives the signal back to rounding at every sample, the ends
%   included, at every size and scale, use DYREC1 (same arguments);
%   DYICASCADE1 uses it by default.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) means tap spacing 0: ARRAY_OUT is
%       DETAIL/128 wherever LOWPASS is finite, NaN where it is Inf or NaN.
%     - The largest scale a length allows with these 7-tap filters is the
%       largest j with N >= 3*2^j. Beyond it the mirror image continues
%       periodically and the call is still served.
%     - SCALE >= 31 and NaN are refused with the error dyinv1:badScale.
%   LOWPASS and DETAIL of different sizes, or not full double matrices, are
%   refused with dyinv1:badInput.
%
%   Threads: DYINV1 runs on the caller's thread (it starts no thread of
%   its own, inside parfor or an embedded host too) unless a count is set
%   with DYTHREADS or the environment variable DY_NUM_THREADS; then large
%   calls split over that many threads, with the same results to the bit.
%
%   Example
%     x = cumsum(randn(1, 256));  j = 3;  d = 2^j;
%     [L, D] = dyfwd1(x, j);
%     y = dyinv1(L, D, j);
%     k = 3*d+1 : 256-2*d;                % 3*d <= k-1 < N-2*d
%     assert(max(abs(y(k) - x(k))) <= 4e-5 * max(abs(x)))
%
%   See also DYTHREADS, DYREC1, DYFWD1, DYICASCADE1, DYINV2.
  dy_not_built('dyinv1');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## A constant LOWPASS with no DETAIL gives the constant back at every
%! ## sample, the ends included (the synthesis lowpass sums to 1).
%! for j = [0 1 4]
%!   y = dyinv1(7 * ones(1, 40), zeros(1, 40), j);
%!   assert(y, 7 * ones(1, 40), 1e-14);
%! end
%!test
%! ## Linear in its planes: the LOWPASS part and the DETAIL part add up.
%! x = cumsum(randn(1, 64));  j = 2;
%! [L, D] = dyfwd1(x, j);
%! y = dyinv1(L, D, j);
%! assert(y, dyinv1(L, zeros(1, 64), j) + dyinv1(zeros(1, 64), D, j), 1e-12 * max(abs(y)));
%!test
%! ## Scale -1 and below: DETAIL/128 wherever LOWPASS is finite.
%! D = [128 -256 384 512];
%! y = dyinv1([1 2 Inf 4], D, -3);
%! assert(isequal(y([1 2 4]), [1 -2 4]) && isnan(y(3)));
%!error <dyinv1 requires planes of the same size \[LOWPASS DETAIL\]> y = dyinv1(1:8, 1:7, 1);
%!error <dyinv1 requires a real scalar below 31 that is not NaN \[SCALE\]> y = dyinv1(1:8, 1:8, 31);
