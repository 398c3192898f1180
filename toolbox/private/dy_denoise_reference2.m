% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, SIGMA] = dy_denoise_reference2(X, options, window)
%DY_DENOISE_REFERENCE2  One grey image denoised by DYDENOISE2 in M-file code
%   over the one-scale plug-ins and DYSHRINK: the route that the compiled
%   denoise_dydenoise2 follows to the bit, and the one of its lsq method
%   (conjugate gradients, DY_CGLS_SCALES2). X is in units where its largest
%   magnitude is in (1/2, 1] (DY_DENOISE_UNIT); OPTIONS as DY_DENOISE_OPTIONS
%   gives them; WINDOW the side of the window.
  J = options.Scales;
  SIGMA = options.SIGMA;
  if isempty(X)
    Y = X;
    SIGMA = max([SIGMA, 0]);
    return;
  end
  if isempty(SIGMA)
    SIGMA = noise_level(X, J);
  end
  if SIGMA == 0
    Y = X;
    return;
  end
  % The scales are taken one at a time, from the coarsest (each shrinkage
  % reads the unshrunk parent, one scale coarser), so that only a few
  % planes are held at once.
  gains = SIGMA * dy_noise_gains(J, 2);
  if strcmp(options.Method, 'lsq') && options.Iterations > 0
    Y = dy_cgls_scales2(X, J, gains, window, options.Iterations);
  else
    Y = dy_shrunk_scales2(X, J, gains, window);
  end
end

function sigma = noise_level(X, J)
% The difference down the columns of HOR_DETAIL of scale 0 (taps (2, -2)
% along both axes, noise gain 8; the VER_DETAIL that DYFWD2 would give it,
% less its last row, which the mirror makes zero) holds little of a smooth
% image, but edges and texture still raise its median absolute deviation.
% It is taken where the gradient modulus of scale 2 (or the coarsest scale
% below it) is in its lowest quarter: away from edges, with a choice that
% the noise of the finest scale hardly sways.
  [L, H, V] = dyfwd2(X, 0);
  mixed = diff(H, 1, 1);
  mixed *= 2;
  for j = 1:min(3, J)-1
    [H, V] = deal([]);
    [L, H, V] = dyfwd2(L, j);
  end
  L = [];
  modulus = H(1:end-1, :) .^ 2;
  H = [];
  modulus += V(1:end-1, :) .^ 2;
  V = [];
  if isempty(modulus)
    sigma = 0;  % a single row: nothing to estimate from
    return;
  end
  quarter = nth_element(modulus(:), max(1, ceil(numel(modulus) / 4)));
  sigma = median(abs(mixed(modulus <= quarter))) / 0.6745 / 8;
  % Fine texture over the whole image still raises it; the estimate from
  % the patches' least direction is not raised so, and the lower is taken.
  fromPatches = dy_patch_noise(X);
  if fromPatches < sigma
    sigma = fromPatches;
  end
end
