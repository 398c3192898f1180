% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, SIGMA] = dy_denoise_reference3(X, options, window)
%DY_DENOISE_REFERENCE3  One volume denoised by DYDENOISE3 in M-file code over
%   DYFWD3, DYREC3 and DY_BISHRINK3: the route that the compiled
%   denoise_dydenoise3 follows to the bit. X is in units where its largest
%   magnitude is in (1/2, 1] (DY_DENOISE_UNIT); OPTIONS as DY_DENOISE_OPTIONS
%   gives them; WINDOW the side of the box.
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
  Y = dy_shrunk_scales3(X, J, SIGMA * dy_noise_gains(J, 3), window);
end

function sigma = noise_level(X, J)
% DETAIL1 of scale 0 differenced along dimensions 2 and 3 (taps (2, -2)
% along all three, noise gain 8^1.5) holds little of a smooth volume; it is
% taken where the gradient modulus of scale 2 (or the coarsest below it) is
% in its lowest quarter, away from edges.
  if any([size(X, 1), size(X, 2), size(X, 3)] < 2)
    sigma = 0;  % a single row, column or page: nothing to estimate from
    return;
  end
  details = cell(1, 3);
  [L, details{:}] = dyfwd3(X, 0);
  mixed = 4 * diff(diff(details{1}(1:end-1, :, :), 1, 2), 1, 3);  % the last row the mirror makes zero left out
  for j = 1:min(3, J)-1
    [L, details{:}] = dyfwd3(L, j);
  end
  modulus = zeros(size(mixed));
  for k = 1:3
    modulus += details{k}(1:end-1, 1:end-1, 1:end-1) .^ 2;
  end
  quarter = nth_element(modulus(:), max(1, ceil(numel(modulus) / 4)));
  sigma = median(abs(mixed(modulus <= quarter))) / 0.6745 / 8^1.5;
end
