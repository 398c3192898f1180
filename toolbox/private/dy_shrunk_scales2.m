% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Z, LOWPASS, HOR, VER] = dy_shrunk_scales2(X, J, gains, window, x0)
%DY_SHRUNK_SCALES2  The detail planes of DYCASCADE2(X, J) shrunk with the
%   bivariate rule by the compiled step DYSHRINK (the rule of DY_BISHRINK),
%   one scale at a time from the coarsest,
%   as DYDENOISE2 does it; GAINS(j+1) is the noise level of scale j.
%   Z = DY_SHRUNK_SCALES2(X, J, GAINS, WINDOW) rebuilds the matrix from the
%   shrunk planes and the LOWPASS of X with the exact inverse (DYREC2).
%   Z = DY_SHRUNK_SCALES2(X, J, GAINS, WINDOW, X0) is instead the transpose
%   of the cascade (DY_CASCADE_ADJOINT2) applied to the residual c - W X0 of
%   X0, c the shrunk coefficients and LOWPASS: the gradient of the first
%   step of conjugate gradients from X0 (DY_CGLS).
%   [Z, LOWPASS, HOR, VER] = ... also returns the coefficients c: LOWPASS
%   and cells of the shrunk planes of each scale.
%
%   The LOWPASS entering each scale is made once and held until its scale
%   is done, and the detail planes of scale j are made from it there, so
%   that of the details only the planes of the scale at hand and the
%   parents of the next are held: the
%   shrinkage of scale j reads the unshrunk planes of scale j + 1, which
%   DYSHRINK moves by half the response of scale j + 1 beyond that of scale
%   j (2^j along the difference, 2^(j-1), 1 at scale 0, along the
%   smoothing).
  withResidual = nargin > 4;
  keep = nargout > 1;
  % The LOWPASS entering each scale, made once; each is let go once its
  % scale is done, the coarsest first.
  entering = cell(1, J + 1);
  entering{1} = X;
  for j = 0:J-1
    [entering{j+2}, ~, ~] = dyfwd2(entering{j+1}, j);
  end
  Z = entering{J+1};
  entering{J+1} = [];
  if keep
    LOWPASS = Z;
    HOR = cell(1, J);
    VER = cell(1, J);
  end
  if withResidual
    Z = Z - lowpass_of(x0, J);
  end
  [parentH, parentV] = deal([]);
  for j = J-1:-1:0
    [~, H, V] = dyfwd2(entering{j+1}, j);
    entering{j+1} = [];
    along = 2^j;
    across = 2^max(j-1, 0);
    if j < J-1
      noise = gains(j+1:j+2);
      % A little below sqrt(3), the MAP value of the bivariate Laplacian
      % model: on photographs at every noise level it keeps more texture
      % for 0.05 to 0.1 dB.
      constant = 1.6;
    else
      noise = gains(j+1);  % the coarsest scale has no parent: soft thresholding
      constant = sqrt(2);
    end
    shrunkH = dyshrink(H, parentH, noise, window, [constant, across, along]);
    parentH = H;
    H = [];
    shrunkV = dyshrink(V, parentV, noise, window, [constant, along, across]);
    parentV = V;
    V = [];
    if withResidual
      [~, H, V] = dyfwd2(lowpass_of(x0, j), j);
      shrunkH -= H;
      H = [];
      shrunkV -= V;
      V = [];
      Z = dy_cascade_adjoint_step2(Z, shrunkH, shrunkV, j);
    else
      Z = dyrec2(Z, shrunkH, shrunkV, j);
    end
    if keep
      HOR{j+1} = shrunkH;
      VER{j+1} = shrunkV;
    end
    [shrunkH, shrunkV] = deal([]);
  end
end

function L = lowpass_of(X, j)
% The LOWPASS that enters scale j of the cascade of X.
  L = X;
  for i = 0:j-1
    [L, ~, ~] = dyfwd2(L, i);
  end
end
