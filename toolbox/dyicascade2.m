function ARRAY_OUT = dyicascade2(LOWPASS, HOR_DETAIL, VER_DETAIL)
%DYICASCADE2  Inverse dyadic wavelet cascade of a matrix, undoing DYCASCADE2.
%   ARRAY_OUT = DYICASCADE2(LOWPASS, HOR_DETAIL, VER_DETAIL)
%
%   With J = size(HOR_DETAIL, 3), applies DYINV2 at scale J-1 to LOWPASS and
%   the planes of that scale, then at scale J-2 to that result, and so on
%   down to scale 0.
%
%   Inputs, as DYCASCADE2 returns them
%     LOWPASS     M-by-N, the LOWPASS of the last scale.
%     HOR_DETAIL  M-by-N-by-J, the difference along the rows (second index).
%     VER_DETAIL  M-by-N-by-J, the difference along the columns (first index).
%
%   Output
%     ARRAY_OUT   M-by-N. Each scale is undone to within 4e-5 times the
%                 largest magnitude of the matrix, so for J >= 1 ARRAY_OUT
%                 equals the matrix given to DYCASCADE2 to within
%                 J*4e-5*max(abs(X(:))) at every row r and column c (counted
%                 from 0) with a <= r < M-b and a <= c < N-b, where
%                 a = 5*2^(J-1) - 2 and b = 3*2^(J-1) - 1: each scale's own
%                 border band, widened by what the finer scales read of it.
%                 Nearer the borders it differs in general.
%
%   Example
%     X = rand(256);  J = 5;
%     [L, H, V] = dycascade2(X, J);
%     Y = dyicascade2(L, H, V);
%     a = 5*2^(J-1) - 2;  b = 3*2^(J-1) - 1;  k = a+1 : 256-b;
%     assert(max(max(abs(Y(k, k) - X(k, k)))) <= J * 4e-5 * max(abs(X(:))))
%
%   See also DYCASCADE2, DYINV2, DYFWD2.
  if nargin ~= 3
    error('dyicascade2:badInput', 'dyicascade2 requires three input arguments [LOWPASS HOR_DETAIL VER_DETAIL]');
  end
  J = size(HOR_DETAIL, 3);
  if ndims(HOR_DETAIL) > 3 || ~isequal(size(VER_DETAIL), size(HOR_DETAIL)) || ...
     size(LOWPASS, 1) ~= size(HOR_DETAIL, 1) || size(LOWPASS, 2) ~= size(HOR_DETAIL, 2) || ndims(LOWPASS) > 2
    error('dyicascade2:badInput', 'dyicascade2 requires detail planes of the size of LOWPASS, one page per scale');
  end
  ARRAY_OUT = LOWPASS;
  for j = J-1:-1:0
    ARRAY_OUT = dyinv2(ARRAY_OUT, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
  end
end
