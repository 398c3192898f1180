% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function solve_bench(toolboxDir)
% Seconds of the least squares rebuilds from the toolbox folder TOOLBOXDIR,
% one run each: dyfrommaxima2 of the 512x512 camera photo (scikit-image's
% data) at 4 scales, 30 iterations, and dyicascade2 'lsq' of 1024x1024
% coefficients of a random matrix at 4 scales with HOR_DETAIL of scale 0
% cleared, 30 iterations at most. Run it on a toolbox whose M-files carry
% the M-file conjugate gradients to compare with them.
%   octave-cli --eval "addpath bench; solve_bench('build/octave-toolbox')"
  addpath(toolboxDir);
  state = warning('off', 'all');
  X = double(imread('/usr/lib/python3/dist-packages/skimage/data/camera.png'));
  warning(state);
  R = dymaxima2(X, 4);
  tic;
  [Y, info] = dyfrommaxima2(R, 'Iterations', 30);
  t = toc;
  printf('dyfrommaxima2 %dx%d J=4, %d iterations: %.2f s, PSNR %.2f dB\n', size(X, 1), size(X, 2), info.Iterations, t, ...
         10 * log10(255 ^ 2 / mean((Y(:) - X(:)) .^ 2)));
  rand('state', 1);
  [L, H, V] = dycascade2(rand(1024), 4);
  H(:, :, 1) = 0;
  tic;
  [Z, info] = dyicascade2(L, H, V, 'Method', 'lsq', 'MaxIterations', 30);
  t = toc;
  printf('dyicascade2 lsq 1024x1024 J=4: %d iterations, %.2f s, relative residual %.3g\n', info.Iterations, t, ...
         info.RelativeResidual);
end
