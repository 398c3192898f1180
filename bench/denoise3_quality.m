% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function denoise3_quality()
%DENOISE3_QUALITY  PSNR of DYDENOISE3 beside DYDENOISE2 slice by slice.
%   On a synthetic 64^3 volume (a ball, a step and a smooth ramp, range 1.8)
%   in white Gaussian noise of three levels, seeds 1 to 3: the PSNR of the
%   noisy volume, of DYDENOISE2 on each slice X(:, :, p), of DYDENOISE3 on
%   the volume, each with its own noise estimate, as a Markdown table
%   (medians over the seeds) with the times of one call.
%
%   From the project folder, after the build:
%     octave-cli --eval "addpath build/octave-toolbox; addpath bench; denoise3_quality"
  [x, y, z] = ndgrid(linspace(-1, 1, 64));
  V = double((x - 0.1).^2 + y.^2 + z.^2 < 0.4) + 0.5 * (y > 0.3) + 0.3 * sin(3 * x + z);
  range = max(V(:)) - min(V(:));
  psnr = @(A) 10 * log10(range^2 / mean((A(:) - V(:)).^2));
  printf('| noise | noisy (dB) | dydenoise2 by slice (dB) | dydenoise3 (dB) | gain (dB) | times (s) |\n');
  printf('|---|---|---|---|---|---|\n');
  for sd = [0.1 0.2 0.4]
    values = zeros(3, 3);
    for seed = 1:3
      randn('state', seed);
      noisy = V + sd * randn(size(V));
      tic;
      slices = zeros(size(V));
      for p = 1:size(V, 3)
        slices(:, :, p) = dydenoise2(noisy(:, :, p));
      end
      t2 = toc;
      tic;
      Y = dydenoise3(noisy);
      t3 = toc;
      values(seed, :) = [psnr(noisy), psnr(slices), psnr(Y)];
    end
    m = median(values, 1);
    printf('| %.1f | %.2f | %.2f | %.2f | %+.2f | %.2f, %.2f |\n', sd, m(1), m(2), m(3), m(3) - m(2), t2, t3);
  end
end
