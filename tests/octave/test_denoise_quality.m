% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_denoise_quality()
% The denoisers on small fixed fixtures: the noise level estimated on fine
% texture that covers the whole image is not raised by it (the estimate
% from the finest details alone comes out 1.4 to 2.3 times too high on
% these), and dydenoise2 and dydenoise1 keep a quality floor and give the
% same bits on every call. The long campaign beside the peers is
% bench/denoise/quality.py.

  % Fine textures: white noise kept in a ring of frequencies (the outer
  % rings reach the finest scale), each of standard deviation 0.15, noise
  % of 0.05 and 0.1 on top.
  randn('state', 9);
  [u, v] = ndgrid([0:127, -128:-1] / 256);
  f = hypot(u, v);
  for k = 1:4
    T = real(ifft2(fft2(randn(256)) .* (f > 0.06 * k & f < 0.25 + 0.05 * k)));
    T = 0.5 + 0.15 * T / std(T(:));
    for sigma = [0.05 0.1]
      [~, estimate] = dydenoise2(T + sigma * randn(256));
      assert(abs(estimate / sigma - 1) < 0.12, 'texture %d, sigma %g: estimated %.4f (%.2f times)', k, sigma, ...
             estimate, estimate / sigma);
    end
  end

  % Quality floor: piecewise smooth with a patch of fine texture, noise 0.1
  % (PSNR 20 dB); when this was written dydenoise2 gave 31.21 dB and
  % dydenoise1 on the image's middle row 6.47 dB of SNR gain.
  randn('state', 5);
  [r, c] = ndgrid(0:127, 0:127);
  clean = 0.3 + 0.4 * (hypot(r - 50, c - 70) < 30) + 0.2 * (c > 100) + 0.1 * sin(r / 7);
  clean(80:110, 10:40) += 0.1 * sin(2 * pi * (r(80:110, 10:40) * 0.31 + c(80:110, 10:40) * 0.17));
  noisy = clean + 0.1 * randn(size(clean));
  Y = dydenoise2(noisy);
  psnr = 10 * log10(1 / mean((Y(:) - clean(:)) .^ 2));
  assert(psnr >= 30.95, 'dydenoise2 on the fixture: %.2f dB, floor 30.95', psnr);
  assert(isequal(Y, dydenoise2(noisy)), 'dydenoise2: another result on a second call');
  x = repmat(clean(64, :), 1, 8);
  noisy1 = x + 0.1 * randn(size(x));
  snr = @(z) 20 * log10(norm(x) / norm(z - x));
  y = dydenoise1(noisy1);
  gain = snr(y) - snr(noisy1);
  assert(gain >= 6.2, 'dydenoise1 on the fixture: %.2f dB of gain, floor 6.2', gain);
  assert(isequal(y, dydenoise1(noisy1)), 'dydenoise1: another result on a second call');
end
