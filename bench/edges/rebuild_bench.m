% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function rebuild_bench(toolboxDir, pluginDir)
% Images and signals rebuilt from their modulus maxima (dymaxima2/1 and
% dyfrommaxima2/1): PSNR over the whole image (peak 255) of 256x256 photos
% from scikit-image's data folder at 5 scales after 10 and 50 iterations,
% and the relative L2 error of a piecewise smooth signal with jumps after
% 50; each from the three starts, to show why the default is what it is,
% and the PSNR of the border frame of 16 pixels beside that of the inner
% part (the borders rebuilt as well as the rest).
%   octave-cli --eval "addpath bench/edges; rebuild_bench('toolbox', 'build-octave')"
  addpath(toolboxDir);
  addpath(pluginDir);
  data = '/usr/lib/python3/dist-packages/skimage/data';
  photos = {'camera.png', 'astronaut.png', 'coffee.png'};
  printf('| photo | maxima per scale 0..4 | start | PSNR 10 it | PSNR 50 it | 50 it: frame / inner | s per it |\n');
  printf('|---|---|---|---|---|---|---|\n');
  for i = 1:numel(photos)
    state = warning('off', 'all');  % the PNG colour profile warnings of imread
    X = double(imread(fullfile(data, photos{i})));
    warning(state);
    if ndims(X) == 3, X = 0.299 * X(:, :, 1) + 0.587 * X(:, :, 2) + 0.114 * X(:, :, 3); end
    while min(size(X)) >= 512   % box-average by 2, then the middle 256 x 256
      X = X(1:2 * floor(end / 2), 1:2 * floor(end / 2));
      X = (X(1:2:end, 1:2:end) + X(2:2:end, 1:2:end) + X(1:2:end, 2:2:end) + X(2:2:end, 2:2:end)) / 4;
    end
    r0 = floor((size(X, 1) - 256) / 2); c0 = floor((size(X, 2) - 256) / 2);
    X = X(r0 + 1:r0 + 256, c0 + 1:c0 + 256);
    R = dymaxima2(X, 5);
    counts = sprintf('%d ', cellfun(@numel, R.index));
    frame = true(256);
    frame(17:240, 17:240) = false;
    psnrOf = @(E) 10 * log10(255 ^ 2 / mean(E .^ 2));
    for start = {'shift', 'inverse', 'maxima'}
      psnr = zeros(1, 2);
      its = [10 50];
      tic;
      for k = 1:2
        Y = dyfrommaxima2(R, 'Iterations', its(k), 'Start', start{1});
        psnr(k) = psnrOf(Y(:) - X(:));
      end
      perIt = toc / 60;
      printf('| %s %dx%d | %s| %s | %.2f | %.2f | %.2f / %.2f | %.3f |\n', photos{i}, size(X, 1), size(X, 2), counts, ...
             start{1}, psnr(1), psnr(2), psnrOf(Y(frame) - X(frame)), psnrOf(Y(~frame) - X(~frame)), perIt);
    end
  end
  printf('\n| signal | J | maxima | start | rel. L2 error 10 it | 50 it |\n|---|---|---|---|---|---|\n');
  x = piecewiseSignal(1024);
  for J = [5 6]
    R = dymaxima1(x, J);
    for start = {'shift', 'inverse', 'maxima'}
      e = zeros(1, 2);
      its = [10 50];
      for k = 1:2
        y = dyfrommaxima1(R, 'Iterations', its(k), 'Start', start{1});
        e(k) = norm(y - x) / norm(x);
      end
      printf('| piecewise 1x1024 | %d | %d | %s | %.2e | %.2e |\n', J, sum(cellfun(@numel, R.position)), start{1}, ...
             e(1), e(2));
    end
  end
end

function x = piecewiseSignal(N)
  % the signal of dydemo: smooth, jumps, a ramp, a plateau, a parabola, a decay, a spike
  t = (0:N-1) / N;
  x = sin(2 * pi * 3 * t);
  x(t >= 0.20 & t < 0.40) = 1.5 - 2 * t(t >= 0.20 & t < 0.40);
  x(t >= 0.40 & t < 0.55) = -0.8;
  s = t(t >= 0.55 & t < 0.80);
  x(t >= 0.55 & t < 0.80) = 4 * (s - 0.675).^2;
  x(t >= 0.80) = exp(-8 * (t(t >= 0.80) - 0.80)) - 0.3;
  x(round(0.9 * N)) = x(round(0.9 * N)) + 1;
end
