function varargout = dyfwd1(varargin)
%DYFWD1  One forward scale of the undecimated dyadic wavelet transform of a signal.
%   [LOWPASS, DETAIL] = DYFWD1(ARRAY_IN, SCALE)
%
%   Filters the signal at the scale j with the quadratic spline filters of
%   Mallat and Zhong, dilated a trous (taps 2^j samples apart, nothing
%   subsampled), with mirrored borders.
%
%   Inputs
%     ARRAY_IN  a 1-by-N real double row vector. The signal is always the
%               first N elements of ARRAY_IN in column order, N being its
%               number of columns: a column vector (N-by-1) is read as one
%               sample, its first, and gives 1-by-1 outputs. Pass a column
%               transposed, DYFWD1(x.', j), or use DYCASCADE1, which takes
%               columns as well as rows.
%     SCALE     the scale j, a real numeric scalar.
%
%   Outputs, each 1-by-N
%     LOWPASS   the signal smoothed with the 5-tap filter H; it lies half a
%               tap spacing ahead of the input.
%     DETAIL    the difference 2*x(k+2^j) - 2*x(k) of the signal along its
%               one axis (the only index of a vector).
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) means tap spacing 0: both outputs
%       are +0 wherever the signal is finite, NaN where it is Inf or NaN.
%     - The largest scale a length allows with these 5-tap filters is the
%       largest j with N >= 2*2^j. Beyond it the mirror image of the signal
%       continues periodically and the call is still served.
%     - SCALE >= 31 and NaN are refused with the error dyfwd1:badScale.
%   The error messages of DYFWD1 begin with the word "program".
%
%   Threads: DYFWD1 runs on the caller's thread (it starts no thread of
%   its own, inside parfor or an embedded host too) unless a count is set
%   with DYTHREADS or the environment variable DY_NUM_THREADS; then large
%   calls split over that many threads, with the same results to the bit.
%
%   Examples
%     x = [zeros(1, 32), ones(1, 32)];   % a step after sample 32
%     j = 2;  d = 2^j;
%     [L, D] = dyfwd1(x, j);
%     assert(isequal(find(D), 32-d+1 : 32))   % D(k) = 2*x(k+d) - 2*x(k)
%     y = dyinv1(L, D, j);               % x again, away from the ends
%     k = 3*d+1 : 64-2*d;                % where help dyinv1 says so
%     assert(max(abs(y(k) - x(k))) <= 4e-5 * max(abs(x)))
%
%     [L, D] = dyfwd1((1:8).', 0);       % a column is one sample
%     [L1, D1] = dyfwd1(1, 0);
%     assert(isequal(size(L), [1 1]) && isequal(L, L1) && isequal(D, D1))
%
%   See also DYTHREADS, DYINV1, DYFWD2.
  dy_not_built('dyfwd1');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## A ramp: DETAIL is 2*x(k+d) - 2*x(k) = 2*d wherever k+d is inside the
%! ## signal, and LOWPASS lies d/2 ahead (the taps 1/8 3/8 3/8 1/8 at the
%! ## offsets 2d, d, 0, -d) wherever its taps stay inside.
%! x = 1:64;
%! for j = 0:3
%!   d = 2^j;  k = d+1 : 64-2*d;
%!   [L, D] = dyfwd1(x, j);
%!   assert(D(1:64-d), 2*d*ones(1, 64-d));
%!   assert(L(k), x(k) + d/2);
%! end
%!test
%! ## A constant keeps its LOWPASS and has no DETAIL, the ends included, at
%! ## every scale, also beyond the largest one the length allows.
%! for j = [0 2 5 9]
%!   [L, D] = dyfwd1(3 * ones(1, 16), j);
%!   assert(L, 3 * ones(1, 16));
%!   assert(D, zeros(1, 16));
%! end
%!test
%! ## The scale is truncated toward zero; -1 and below give +0, NaN at an Inf.
%! x = (1:32) .^ 2;
%! [L1, D1] = dyfwd1(x, 1);  [L, D] = dyfwd1(x, 1.9);
%! assert(isequal([L, D], [L1, D1]));
%! [L0, D0] = dyfwd1(x, 0);  [L, D] = dyfwd1(x, -0.5);
%! assert(isequal([L, D], [L0, D0]));
%! [L, D] = dyfwd1([1 Inf 3 4], -Inf);
%! assert(isnan(L(2)) && isnan(D(2)));
%! assert(all(1 ./ [L([1 3 4]), D([1 3 4])] == Inf));
%!error <program requires a real scalar below 31 that is not NaN \[SCALE\]> [L, D] = dyfwd1(1:8, 31);
%!error <program requires a real scalar below 31 that is not NaN \[SCALE\]> [L, D] = dyfwd1(1:8, NaN);
%!error <program requires a full double matrix of two dimensions \[ARRAY_IN\]> [L, D] = dyfwd1(single(1:8), 1);
%!error <program requires two output arguments> L = dyfwd1(1:8, 1);
%!demo
%! ## A step after sample 128: DETAIL of scale j is 2^j samples wide and
%! ## stands 2^j - 1 samples ahead of the step (the first of the 2^j).
%! x = [zeros(1, 128), ones(1, 128)];
%! clf;
%! for j = 0:3
%!   [L, D] = dyfwd1(x, j);
%!   subplot(4, 1, j+1);  stem(97:160, D(97:160));
%!   k = find(D);
%!   title(sprintf('DETAIL, scale %d: samples %d to %d', j, k(1), k(end)));
%! end
