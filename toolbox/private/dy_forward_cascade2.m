% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function c = dy_forward_cascade2(X, J)
%DY_FORWARD_CASCADE2  The forward cascade of DYCASCADE2 as one cell
%   {LOWPASS, HOR_DETAIL, VER_DETAIL}, without the LOWPASS of every scale.
  [M, N] = size(X);
  H = zeros(M, N, J);
  V = zeros(M, N, J);
  for j = 0:J-1
    [X, H(:, :, j+1), V(:, :, j+1)] = dyfwd2(X, j);
  end
  c = {X, H, V};
end
