function X = dy_cascade_adjoint2(LOWPASS, HOR_DETAIL, VER_DETAIL)
%DY_CASCADE_ADJOINT2  Transpose of the forward cascade of DYCASCADE2 applied
%   to the coefficients (LOWPASS, HOR_DETAIL, VER_DETAIL): M-by-N. LOWPASS is
%   smoothed along both axes, HOR_DETAIL differenced along the rows only and
%   VER_DETAIL down the columns only, so each takes its own transposes.
  [h, g] = dy_filter_taps();
  X = LOWPASS;
  for j = size(HOR_DETAIL, 3)-1:-1:0
    X = dy_atrous_adjoint(dy_atrous_adjoint(X, h, j, 1), h, j, 2) + ...
        dy_atrous_adjoint(HOR_DETAIL(:, :, j+1), g, j, 2) + ...
        dy_atrous_adjoint(VER_DETAIL(:, :, j+1), g, j, 1);
  end
end
