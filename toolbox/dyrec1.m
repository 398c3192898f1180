function varargout = dyrec1(varargin)
%DYREC1  Exact inverse of one scale of the undecimated dyadic wavelet transform of a signal.
%   ARRAY_OUT = DYREC1(LOWPASS, DETAIL, SCALE)
%
%   Rebuilds the signal from the two outputs of DYFWD1 at the same scale,
%   taken in that order, exactly: for the outputs of DYFWD1 it returns the
%   signal to within 1e-13 times its largest magnitude at every sample, both
%   ends included, for every length and every scale 0 to 30, also where 2^j
%   exceeds the length.
%
%   Inputs
%     LOWPASS   1-by-N real double row vector, as DYFWD1 returns it.
%     DETAIL    the same size as LOWPASS. For M-by-N inputs the signals are
%               their first N elements in column order, as in DYFWD1.
%     SCALE     the scale j, a real numeric scalar.
%
%   Output
%     ARRAY_OUT 1-by-N.
%
%   How it works. DYFWD1 filters the signal mirrored with period 2N; its
%   outputs continue about their own centre, -(1 + d')/2 with d' = 2^j mod
%   2N, which leaves a few positions per period undetermined. Away from them
%   x(k) comes from the perfect-reconstruction synthesis (the filters of
%   DYINV1 with 7/128 in the place of 0.054685); over the 3*min(d', 2N-d')
%   samples next to them from the one-sided formula
%     x(k) = LOWPASS(k+s) - (7*DETAIL(k) + 4*DETAIL(k+s) + DETAIL(k+2s))/16,
%   s = d' or d' - 2N; d' = 0 gives x = LOWPASS, d' = N gives x = LOWPASS -
%   DETAIL/4. Where no sample lies far enough from them (3*min(d', 2N-d') >
%   N) the signal is solved as a whole, by least squares on cyclic banded
%   normal equations.
%
%   DYREC1 or DYINV1?
%     DYREC1 is exact everywhere and is the inverse to use for processing:
%     denoising, any change of the coefficients followed by a
%     reconstruction. DYINV1 is the published inverse, kept bit for bit: it
%     mirrors the coefficients like the signal and errs near both ends, and
%     by about 4e-5 inside. Use DYINV1 only to reproduce results made with it.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) is refused with dyrec1:negativeScale:
%       DYFWD1 maps every signal to zero there, so nothing can be rebuilt.
%     - SCALE >= 31 and NaN are refused with the error dyrec1:badScale.
%   LOWPASS and DETAIL of different sizes, or not full double matrices, are
%   refused with dyrec1:badInput.
%
%   Inf and NaN. Where the local formulas serve (N >= 3*2^j, for instance) an
%   Inf or NaN coefficient makes NaN or Inf of at most 11 samples around it
%   and leaves the rest exact. A signal solved as a whole spreads it over the
%   samples of its cycle, up to the whole signal. Nothing fails.
%
%   Example
%     x = cumsum(randn(1, 256));
%     [L, D] = dyfwd1(x, 3);
%     y = dyrec1(L, D, 3);
%     max(abs(y - x)) / max(abs(x))         % below 1e-13, both ends included
%
%   See also DYFWD1, DYINV1, DYREC2, DYICASCADE1.
  dy_not_built('dyrec1');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## DYREC1 undoes DYFWD1 at every sample, the ends included, for short and
%! ## long signals and scales up to far beyond the length.
%! for N = [1 2 3 5 16 37]
%!   x = cumsum(randn(1, N));
%!   for j = [0 1 2 4 7 30]
%!     [L, D] = dyfwd1(x, j);
%!     assert(dyrec1(L, D, j), x, 1e-13 * max(abs(x)));
%!   end
%! end
%!test
%! ## Where 2^j is the length (d' = N), x = LOWPASS - DETAIL/4 exactly.
%! L = [8 16 24 32];  D = [4 8 -4 0];
%! assert(isequal(dyrec1(L, D, 2), L - D/4));
%!test
%! ## The scale is truncated toward zero, as in DYFWD1.
%! x = randn(1, 24);
%! [L, D] = dyfwd1(x, 1);
%! assert(isequal(dyrec1(L, D, 1.9), dyrec1(L, D, 1)));
%!error <dyrec1 requires a scale of 0 or more> y = dyrec1(1:8, 1:8, -1);
%!error id=dyrec1:badScale y = dyrec1(1:8, 1:8, 31);
%!error id=dyrec1:badInput y = dyrec1(1:8, 1:7, 1);
