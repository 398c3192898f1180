% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = dy_cascade_adjoint2(LOWPASS, HOR_DETAIL, VER_DETAIL)
%DY_CASCADE_ADJOINT2  Transpose of the forward cascade of DYCASCADE2 applied
%   to the coefficients (LOWPASS, HOR_DETAIL, VER_DETAIL): M-by-N. LOWPASS is
%   smoothed along both axes, HOR_DETAIL differenced along the rows only and
%   VER_DETAIL down the columns only, so each takes its own transposes. The
%   terms along the columns are summed transposed, where the filtering runs
%   over contiguous columns, and transposed back once per scale (see
%   DY_CASCADE_ADJOINT_STEP2).
  X = LOWPASS;
  for j = size(HOR_DETAIL, 3)-1:-1:0
    X = dy_cascade_adjoint_step2(X, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
  end
end
