function ARRAY_OUT = dyicascade1(LOWPASS, DETAIL)
%DYICASCADE1  Inverse dyadic wavelet cascade of a signal, undoing DYCASCADE1.
%   ARRAY_OUT = DYICASCADE1(LOWPASS, DETAIL)
%
%   With J = size(DETAIL, 1), applies DYINV1 at scale J-1 to LOWPASS and
%   DETAIL(J, :), then at scale J-2 to that result, and so on down to scale 0.
%
%   Inputs, as DYCASCADE1 returns them
%     LOWPASS   1-by-N, the LOWPASS of the last scale.
%     DETAIL    J-by-N, the DETAIL of scale j in row j+1.
%
%   Output
%     ARRAY_OUT 1-by-N. For J >= 1 it equals the signal given to DYCASCADE1
%               to within J*4e-5*max(abs(x)) at every index k (counted from 0)
%               with a <= k < N-b, a = 5*2^(J-1) - 2 and b = 3*2^(J-1) - 1;
%               nearer the ends it differs in general.
%
%   Example
%     x = cumsum(randn(1, 512));  J = 5;
%     [L, D] = dycascade1(x, J);
%     y = dyicascade1(L, D);
%     a = 5*2^(J-1) - 2;  b = 3*2^(J-1) - 1;  k = a+1 : 512-b;
%     assert(max(abs(y(k) - x(k))) <= J * 4e-5 * max(abs(x)))
%
%   See also DYCASCADE1, DYINV1, DYFWD1.
  if nargin ~= 2
    error('dyicascade1:badInput', 'dyicascade1 requires two input arguments [LOWPASS DETAIL]');
  end
  if ndims(LOWPASS) > 2 || size(LOWPASS, 1) ~= 1 || ndims(DETAIL) > 2 || size(DETAIL, 2) ~= size(LOWPASS, 2)
    error('dyicascade1:badInput', 'dyicascade1 requires a row LOWPASS and one DETAIL row of its length per scale');
  end
  ARRAY_OUT = LOWPASS;
  for j = size(DETAIL, 1)-1:-1:0
    ARRAY_OUT = dyinv1(ARRAY_OUT, DETAIL(j+1, :), j);
  end
end
