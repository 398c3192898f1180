% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function gains = dy_noise_gains3(J)
%DY_NOISE_GAINS3  Standard deviation of DETAILk of each scale 0 .. J-1 of
%   DYCASCADE3 for white noise of unit variance, away from the borders:
%   GAINS(j+1) for scale j (the same for k = 1, 2, 3 by symmetry). As in
%   DY_NOISE_GAINS, the detail of scale j is G at spacing 2^j after H at the
%   spacings 1 .. 2^(j-1) along its own axis, and the same H's along the two
%   others: the product of the three axes' norms.
  [h, g] = dy_filter_taps();
  h = h(1:4);
  g = g(2:3);
  smooth = 1;
  gains = zeros(1, J);
  for j = 0:J-1
    d = 2^j;
    detail = zeros(1, d + 1);
    detail([1, end]) = g;
    gains(j+1) = norm(conv(smooth, detail)) * norm(smooth) ^ 2;
    dilated = zeros(1, 3 * d + 1);
    dilated(1:d:end) = h;
    smooth = conv(smooth, dilated);
  end
end
