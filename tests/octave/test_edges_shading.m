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

  % At 20 dB PSNR (noise 0.1) on bumps and dents, the noise of the finer
  % scale lifts the shading's finer modulus over the test of regularity;
  % the modulus one scale coarser, which shading doubles and an edge keeps,
  % drops those chains: with 'CoarserRatio' 1.2, over six noise draws, the
  % pixels off the disc fall from over 1400 (CoarserRatio 0, the test off)
  % to under 300, and the whole boundary is found either way.
  X0 = backgrounds{1, 1} + 0.3 * cover;
  stray = [0 0];
  for seed = 1:6
    randn('state', seed);
    X = X0 + 0.1 * randn(n);
    for k = 1:2
      E = dyedges2(X, 'CoarserRatio', 1.2 * (k - 1));
      stray(k) = stray(k) + nnz(E & d > 2);
      assert(mean(near(E)(boundary)) > 0.97, 'bumps at 20 dB, draw %d: the boundary is not found', seed);
    end
  end
  assert(stray(2) < 500 && stray(1) > 1000, ...
         'bumps at 20 dB: %d edge pixels off the disc (%d without the coarser test)', stray(2), stray(1));
  % The default, 1.6, keeps both steps of a staircase 11 to 16 px apart
  % (each step keeps its modulus, the coarser scale sees both: a ratio of
  % about 1.5), which 1.2 drops; clean and at noise 0.02.
  for gap = [11 16]
    for noise = [0 0.02]
      X = zeros(96);
      X(:, 40:end) = 0.5;
      X(:, 40 + gap:end) = 1;
      X = X + noise * randn(96);
      E = dyedges2(X);
      rowsFound = @(col) mean(any(E(20:76, col - 2:col + 1), 2));
      assert(rowsFound(40) == 1 && rowsFound(40 + gap) == 1 && isequal(E, dyedges2(X, 'CoarserRatio', 1.6)), ...
             'staircase %d px apart, noise %g: the steps are found on %.2f and %.2f of the rows', gap, noise, ...
             rowsFound(40), rowsFound(40 + gap));
    end
  end
  % images too small for the coarser scale, and a single scale, skip the
  % test: the edges of CoarserRatio 0
  X = X0(1:40, 1:60) + 0.1 * randn(40, 60);
  assert(isequal(dyedges2(X, 'Scales', 0:4), dyedges2(X, 'Scales', 0:4, 'CoarserRatio', 0)) && ...
         isequal(dyedges2(X, 'Scales', 3), dyedges2(X, 'Scales', 3, 'CoarserRatio', 0)), ...
         'CoarserRatio: a test where no coarser scale is to be had');
  disp('test_edges_shading: passed');
end
