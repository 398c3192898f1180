% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_edges_shading()
% dyedges2 where smooth shading is no edge: an anti-aliased disc on
% backgrounds whose gradient is as strong as a weak edge's (Gaussian bumps
% and dents, a vignette over the whole scene, a steep ramp with a bend,
% and a low-contrast disc on gentle bumps), clean and with a little noise
% (PSNR 50 and 40 dB).
% Every edge pixel lies on the disc's boundary, and the boundary is found.
  randn('state', 28);
  n = 160;
  [c, r] = meshgrid(1:n);
  u = @(x) x / n - 0.5;
  bump = @(y, x, w) exp(-((r - y) .^ 2 + (c - x) .^ 2) / (2 * w ^ 2));
  rho = hypot(r - 90.2, c - 70.6) / hypot(n, n) * 2;
  vignette = 1 - 0.55 * min(rho, 1) .^ 2;
  backgrounds = {
    0.45 + 0.3 * bump(35, 125, 16) - 0.25 * bump(130, 30, 22) + 0.2 * bump(125, 130, 12), 1, 0.3, 'bumps and dents'
    0.65 * ones(n), vignette, 0.3, 'vignette'
    0.5 + 0.55 * (0.6 * u(r) + 0.8 * u(c)) + 0.2 * (u(r) .^ 2 + u(c) .^ 2), 1, 0.3, 'steep ramp with a bend'
    0.45 + 0.15 * bump(35, 125, 16) - 0.15 * bump(130, 35, 20), 1, 0.12, 'low contrast on gentle bumps'
  };
  % the disc, each pixel the mean of 4x4 samples of its area
  cy = 78.3; cx = 81.7; rad = 30.4;
  cover = zeros(n);
  for sr = ((0:3) + 0.5) / 4 - 0.5
    for sc = ((0:3) + 0.5) / 4 - 0.5
      cover = cover + (hypot(r + sr - cy, c + sc - cx) < rad) / 16;
    end
  end
  d = abs(hypot(r - cy, c - cx) - rad);   % distance to the boundary
  boundary = d < 0.5;
  near = @(E) conv2(double(E), ones(5), 'same') > 0;   % within 2 px
  for b = 1:rows(backgrounds)
    [shade, multiply, contrast, what] = backgrounds{b, :};
    clean = (shade + contrast * cover) .* multiply;
    for noise = [0 0.003 0.01]
      X = clean + noise * randn(n);
      E = dyedges2(X);
      stray = nnz(E & d > 2);
      found = mean(near(E)(boundary));
      assert(stray == 0 && found > 0.97, '%s, noise %g: %d edge pixels off the disc, %.3f of its boundary found', ...
             what, noise, stray, found);
    end
  end
  disp('test_edges_shading: passed');
end
