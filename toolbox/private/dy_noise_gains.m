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
  direct = 21;   % scales whose responses are made whole (3 * 2^j taps at most)
  for j = 0:min(J, direct)-1
    d = 2^j;
    detail = zeros(1, d + 1);
    detail([1, end]) = g;
    gains(j+1) = gainOf(norm(conv(smooth, detail)), norm(smooth), dims);
    if j == J - 1, break; end
    dilated = zeros(1, 3 * d + 1);
    dilated(1:d:end) = h;
    smooth = conv(smooth, dilated);
  end
  if J <= direct, return; end
  % Beyond, the squared norms come from the smooth response's
  % autocorrelation at the lags k 2^j (k = 0, 1, 2; none further is
  % nonzero), carried from scale j to j + 1 through H's autocorrelation.
  d = 2^direct;
  lag = zeros(1, 3);
  for k = 0:2
    lag(k+1) = sum(smooth(1:end-k*d) .* smooth(1+k*d:end));
  end
  autoH = [20 15 6 1] / 64;   % at lags 0 to 3
  for j = direct:J-1
    detail2 = (g(1) * g(1) + g(2) * g(2)) * lag(1) + 2 * g(1) * g(2) * lag(2);
    gains(j+1) = gainOf(sqrt(max(detail2, 0)), sqrt(lag(1)), dims);
    next = zeros(1, 3);
    for k = 0:2
      total = 0;
      for m = -3:3
        at = abs(2 * k + m);
        if at <= 2, total = total + autoH(abs(m) + 1) * lag(at + 1); end
      end
      next(k+1) = total;
    end
    lag = next;
  end
end

function gain = gainOf(detail, smooth, dims)
  gain = detail;
  if dims == 2
    gain = detail * smooth;
  elseif dims == 3
    gain = detail * smooth ^ 2;
  end
end
