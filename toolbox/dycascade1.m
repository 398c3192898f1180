function [LOWPASS, DETAIL, LOWPASSES] = dycascade1(ARRAY_IN, J)
%DYCASCADE1  Forward dyadic wavelet cascade of a signal over the scales 0 .. J-1.
%   [LOWPASS, DETAIL] = DYCASCADE1(ARRAY_IN, J)
%   [LOWPASS, DETAIL, LOWPASSES] = DYCASCADE1(ARRAY_IN, J)
%
%   Applies DYFWD1 at scale 0 to the signal, then at scale 1 to the LOWPASS
%   of scale 0, and so on up to scale J-1.
%
%   Inputs
%     ARRAY_IN  1-by-N real double row vector.
%     J         the number of scales, a whole number >= 0.
%
%   Outputs
%     LOWPASS   1-by-N, the LOWPASS of the last scale (ARRAY_IN for J = 0).
%     DETAIL    J-by-N; row j+1 is the DETAIL of scale j.
%     LOWPASSES J-by-N; row j+1 is the LOWPASS of scale j.
%
%   Scale j needs N >= 2*2^j to stay within one mirror image of the signal;
%   beyond it DYFWD1 continues the mirror periodically and still serves the
%   call. DYICASCADE1 undoes the cascade.
%
%   Example
%     x = [zeros(1, 100), linspace(0, 1, 100)];
%     [L, D] = dycascade1(x, 4);
%     y = dyicascade1(L, D);
%
%   See also DYICASCADE1, DYFWD1, DYINV1, DYCASCADE2.
  if nargin ~= 2
    error('dycascade1:badInput', 'dycascade1 requires two input arguments [ARRAY_IN J]');
  end
  if ~isnumeric(J) || ~isscalar(J) || ~isreal(J) || ~isfinite(J) || J < 0 || J ~= fix(J)
    error('dycascade1:badInput', 'dycascade1 requires a whole number of scales J >= 0');
  end
  if ndims(ARRAY_IN) > 2 || size(ARRAY_IN, 1) > 1
    error('dycascade1:badInput', 'dycascade1 requires a row vector [ARRAY_IN]');
  end
  N = size(ARRAY_IN, 2);
  DETAIL = zeros(J, N);
  LOWPASSES = zeros(J, N);
  LOWPASS = ARRAY_IN;
  for j = 0:J-1
    [LOWPASS, DETAIL(j+1, :)] = dyfwd1(LOWPASS, j);
    LOWPASSES(j+1, :) = LOWPASS;
  end
end
