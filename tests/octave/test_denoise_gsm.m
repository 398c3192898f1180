% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_denoise_gsm()
% dydenoise2's 'Model' 'gsm' (the compiled Gaussian scale mixture,
% denoise/gsm.h): what it must keep and remove, on small fixtures.

  % Identity and what does not move: SIGMA 0 gives X back; a constant is
  % estimated noiseless and kept, and kept (to rounding) at a given SIGMA;
  % a power of two times X and SIGMA gives exactly that times Y; the
  % default model is the bivariate rule, reachable by name.
  rand('state', 31);
  X = rand(40, 48);
  assert(isequal(dydenoise2(X, 0, 'Model', 'gsm'), X), 'SIGMA 0: not X');
  [Y, sigma] = dydenoise2(5 * ones(32), [], 'Model', 'gsm');
  assert(isequal(Y, 5 * ones(32)) && sigma == 0, 'a constant, SIGMA estimated: not kept');
  Y = dydenoise2(5 * ones(32), 1, 'Model', 'gsm');
  assert(max(abs(Y(:) - 5)) < 1e-12, 'a constant, SIGMA 1: moved by %g', max(abs(Y(:) - 5)));
  Y = dydenoise2(X, 0.1, 'Model', 'gsm');
  assert(isequal(dydenoise2(8 * X, 0.8, 'Model', 'gsm'), 8 * Y), '8 X: not 8 Y');
  assert(isequal(dydenoise2(X, 0.1, 'Model', 'gsm'), Y), 'another result on a second call');
  assert(isequal(dydenoise2(X, 0.1, 'Model', 'bivariate'), dydenoise2(X, 0.1)), '''bivariate'' is not the default');
  assert(~isequal(Y, dydenoise2(X, 0.1)), '''gsm'' gives the bivariate rule''s result');
  % Noise far below the last place of X leaves it as it is.
  Y = dydenoise2(X, 1e-200, 'Model', 'gsm');
  assert(max(abs(Y(:) - X(:))) < 1e-15, 'SIGMA 1e-200: moved by %g', max(abs(Y(:) - X(:))));

  % Noise alone: its level found and little of it kept, at every level.
  randn('state', 4);
  for s = [0.01 0.3 20]
    [Y, sigma] = dydenoise2(s * randn(96, 120), [], 'Model', 'gsm');
    assert(abs(sigma / s - 1) < 0.1 && std(Y(:)) < s / 5, 'noise of %g: estimated %g, %g left', s, sigma, std(Y(:)));
  end

  % Fine texture (white noise kept in a ring of frequencies that reaches
  % the finest scales), noise 0.05 and 0.1: the mixture keeps more of it
  % than the bivariate rule. When this was written it gave 28.61 and 23.30
  % dB against the rule's 26.60 and 21.39.
  randn('state', 9);
  [u, v] = ndgrid([0:127, -128:-1] / 256);
  f = hypot(u, v);
  T = real(ifft2(fft2(randn(256)) .* (f > 0.12 & f < 0.35)));
  T = 0.5 + 0.15 * T / std(T(:));
  psnr = @(Y) 10 * log10(1 / mean((Y(:) - T(:)) .^ 2));
  for s = [0.05 0.1]
    noisy = T + s * randn(256);
    [gsm, rule] = deal(psnr(dydenoise2(noisy, [], 'Model', 'gsm')), psnr(dydenoise2(noisy)));
    assert(gsm > rule + 1.5, 'texture, noise %g: %.2f dB, the bivariate rule %.2f', s, gsm, rule);
  end

  % Shapes the planes may take: a row, a column, one pixel, 3 x 3, more
  % scales than the image has, colour; each of its size and finite.
  shapes = {rand(1, 40), {}; rand(40, 1), {}; 0.7, {}; rand(3), {}; rand(16), {'Scales', 8}; rand(24, 20, 3), {}};
  for k = 1:rows(shapes)
    Z = shapes{k, 1};
    Y = dydenoise2(Z, 0.1, 'Model', 'gsm', shapes{k, 2}{:});
    assert(isequal(size(Y), size(Z)) && all(isfinite(Y(:))), 'shape %d: %s', k, mat2str(size(Y)));
  end
  RGB = shapes{end, 1};
  Y = dydenoise2(RGB, 0.1, 'Model', 'gsm');
  assert(isequal(Y(:, :, 2), dydenoise2(RGB(:, :, 2), 0.1, 'Model', 'gsm')), 'colour: not channel by channel');
end
