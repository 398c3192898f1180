function [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = dycascade2(ARRAY_IN, J)
%DYCASCADE2  Forward dyadic wavelet cascade of a matrix over the scales 0 .. J-1.
%   [LOWPASS, HOR_DETAIL, VER_DETAIL] = DYCASCADE2(ARRAY_IN, J)
%   [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = DYCASCADE2(ARRAY_IN, J)
%
%   Applies DYFWD2 at scale 0 to ARRAY_IN, then at scale 1 to the LOWPASS of
%   scale 0, and so on up to scale J-1: the usual multiscale transform.
%
%   Inputs
%     ARRAY_IN    M-by-N real double matrix.
%     J           the number of scales, a whole number >= 0.
%
%   Outputs
%     LOWPASS     M-by-N, the LOWPASS of the last scale (ARRAY_IN for J = 0).
%     HOR_DETAIL  M-by-N-by-J; HOR_DETAIL(:,:,j+1) is the difference along
%                 the rows (the second index) at scale j.
%     VER_DETAIL  M-by-N-by-J; VER_DETAIL(:,:,j+1) is the difference along
%                 the columns (the first index) at scale j.
%     LOWPASSES   M-by-N-by-J; LOWPASSES(:,:,j+1) is the LOWPASS of scale j.
%
%   Scale j needs M, N >= 2*2^j to stay within one mirror image of the
%   matrix; beyond it DYFWD2 continues the mirror periodically and still
%   serves the call. DYICASCADE2 undoes the cascade.
%
%   Example
%     X = peaks(128);
%     [L, H, V] = dycascade2(X, 4);
%     G = sqrt(H.^2 + V.^2);        % gradient modulus, one page per scale
%     Y = dyicascade2(L, H, V);     % X again, away from the borders
%
%   See also DYICASCADE2, DYFWD2, DYINV2.
  if nargin ~= 2
    error('dycascade2:badInput', 'dycascade2 requires two input arguments [ARRAY_IN J]');
  end
  if ~isnumeric(J) || ~isscalar(J) || ~isreal(J) || ~isfinite(J) || J < 0 || J ~= fix(J)
    error('dycascade2:badInput', 'dycascade2 requires a whole number of scales J >= 0');
  end
  [M, N] = size(ARRAY_IN);
  HOR_DETAIL = zeros(M, N, J);
  VER_DETAIL = zeros(M, N, J);
  LOWPASSES = zeros(M, N, J);
  LOWPASS = ARRAY_IN;
  for j = 0:J-1
    [LOWPASS, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1)] = dyfwd2(LOWPASS, j);
    LOWPASSES(:, :, j+1) = LOWPASS;
  end
end
