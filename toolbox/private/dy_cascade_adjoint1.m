% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function x = dy_cascade_adjoint1(LOWPASS, DETAIL)
%DY_CASCADE_ADJOINT1  Transpose of the forward cascade of DYCASCADE1 applied
%   to the coefficients (LOWPASS, DETAIL): 1-by-N.
  [h, g] = dy_filter_taps();
  x = LOWPASS;
  for j = size(DETAIL, 1)-1:-1:0
    x = dy_atrous_adjoint(x, h, j, 2) + dy_atrous_adjoint(DETAIL(j+1, :), g, j, 2);
  end
end
