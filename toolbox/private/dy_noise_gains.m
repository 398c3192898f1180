% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function gains = dy_noise_gains(J, dims)
%DY_NOISE_GAINS  Standard deviation of the detail of each scale 0 .. J-1 of
%   the forward cascade for white noise of unit variance, away from the
%   borders: GAINS(j+1) for scale j. DIMS = 1 for DYCASCADE1's DETAIL, 2 for
%   DYCASCADE2's HOR_DETAIL (VER_DETAIL has the same by symmetry), 3 for
%   DYCASCADE3's DETAILk (the same for k = 1, 2, 3).
%
%   The detail of scale j is the noise filtered with G at spacing 2^j after
%   H at the spacings 1 .. 2^(j-1); in 2D the plane is also smoothed with
%   the same H's along the other axis (in 3D the two others). Each gain is
%   the 2-norm of that impulse response, the product of the axes' norms.
  [h, g] = dy_filter_taps();
  h = h(1:4);
  g = g(2:3);
  smooth = 1;
  gains = zeros(1, J);
  for j = 0:J-1
    d = 2^j;
    detail = zeros(1, d + 1);
    detail([1, end]) = g;
    gains(j+1) = norm(conv(smooth, detail));
    if dims == 2
      gains(j+1) = gains(j+1) * norm(smooth);
    elseif dims == 3
      gains(j+1) = gains(j+1) * norm(smooth) ^ 2;
    end
    dilated = zeros(1, 3 * d + 1);
    dilated(1:d:end) = h;
    smooth = conv(smooth, dilated);
  end
end
