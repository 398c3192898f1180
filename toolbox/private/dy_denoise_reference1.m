% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [y, SIGMA] = dy_denoise_reference1(x, options, window)
%DY_DENOISE_REFERENCE1  One signal denoised by DYDENOISE1 in M-file code over
%   the one-scale plug-ins and DYSHRINK: the route that the compiled
%   denoise_dydenoise1 follows to the bit, and the one of its lsq method.
%   x is a row in units where its largest magnitude is in (1/2, 1]
%   (DY_DENOISE_UNIT); OPTIONS as DY_DENOISE_OPTIONS gives them; WINDOW the
%   length of the window.
  J = options.Scales;
  SIGMA = options.SIGMA;
  if isempty(x)
    y = x;
    SIGMA = max([SIGMA, 0]);
    return;
  end
  [L, D] = dy_unpack(dy_forward_cascade1(x, J));
  if isempty(SIGMA)
    SIGMA = noise_level(D);
  end
  if SIGMA == 0
    y = x;
    return;
  end
  gains = SIGMA * dy_noise_gains(J, 1);
  shrunk = D;
  for j = 0:J-1
    % The compiled bivariate shrinkage (dyshrink); the parent's response is
    % centred 2^j samples further on. The coarsest scale has no parent.
    if j < J-1
      shrunk(j+1, :) = dyshrink(D(j+1, :), D(j+2, :), gains(j+1:j+2), window, [sqrt(3), 0, 2^j]);
    else
      shrunk(j+1, :) = dyshrink(D(j+1, :), [], gains(j+1), window, [sqrt(2), 0, 0]);
    end
  end
  y = dyicascade1(L, shrunk);
  if strcmp(options.Method, 'lsq') && options.Iterations > 0
    y = dy_cgls(@(z) dy_forward_cascade1(z, J), @dy_cascade_adjoint1, {L, shrunk}, y, 0, options.Iterations);
  end
end

function sigma = noise_level(D)
% As in DYDENOISE2: the finest difference, away from the edges that the
% coarser DETAIL of scale 2 (or the coarsest below it) shows.
  [~, mixed] = dyfwd1(D(1, :), 0);
  k = min(3, size(D, 1));
  magnitude = abs(D(k, :));
  quarter = nth_element(magnitude(:), max(1, ceil(numel(magnitude) / 4)));
  sigma = median(abs(mixed(magnitude <= quarter))) / 0.6745 / sqrt(96);
end
