%DYFWD1  One forward scale of the undecimated dyadic wavelet transform of a signal.
%   [LOWPASS, DETAIL] = DYFWD1(ARRAY_IN, SCALE)
%
%   Filters the signal at the scale j with the quadratic spline filters of
%   Mallat and Zhong, dilated a trous (taps 2^j samples apart, nothing
%   subsampled), with mirrored borders.
%
%   Inputs
%     ARRAY_IN  a 1-by-N real double row vector. For an M-by-N matrix the
%               signal is its first N elements in column order, so pass a
%               column vector transposed: DYFWD1(x.', j).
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
%   Example
%     x = [zeros(1, 32), ones(1, 32)];
%     [L, D] = dyfwd1(x, 2);
%     find(D)                % the step shows up only around sample 32
%     y = dyinv1(L, D, 2);   % equals x away from the ends
%
%   See also DYINV1, DYFWD2.
