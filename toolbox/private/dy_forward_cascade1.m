% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function c = dy_forward_cascade1(x, J)
%DY_FORWARD_CASCADE1  The forward cascade of DYCASCADE1 as one cell
%   {LOWPASS, DETAIL}, without the LOWPASS of every scale.
  D = zeros(J, numel(x));
  for j = 0:J-1
    [x, D(j+1, :)] = dyfwd1(x, j);
  end
  c = {x, D};
end
