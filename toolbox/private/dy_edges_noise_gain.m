% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function gain = dy_edges_noise_gain(J)
% gain(j + 1): standard deviation of each aligned detail plane of scale j
% (dy_edges_align2) for white noise of standard deviation 1, from the
% impulse response of the cascade. The two planes are transposes of each
% other, so one serves both.
  persistent cache
  if numel(cache) >= J
    gain = cache(1:J);
    return;
  end
  n = 8 * 2 ^ J;
  X = zeros(n);
  X(n / 2, n / 2) = 1;
  [~, H, V] = dycascade2(X, J);
  gain = zeros(1, J);
  for j = 0:J - 1
    GX = dy_edges_align2(H(:, :, j + 1), V(:, :, j + 1), j);
    gain(j + 1) = sqrt(sum(GX(:) .^ 2));
  end
  cache = gain;
end
