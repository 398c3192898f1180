% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, SIGMA, varargout] = dydenoise3(X, varargin)
%DYDENOISE3  Translation-invariant wavelet denoising of a volume.
%   Y = DYDENOISE3(X)
%   Y = DYDENOISE3(X, SIGMA)
%   Y = DYDENOISE3(X, SIGMA, 'Name', value, ...)   (SIGMA may be [])
%   [Y, SIGMA] = DYDENOISE3(...)   also returns the noise level used
%
%   Removes white Gaussian noise from the volume X (MRI, CT, microscopy, a
%   video) as DYDENOISE2 does from an image, one dimension up: bivariate
%   shrinkage (Sendur and Selesnick, 2002) of each detail coefficient of
%   DYCASCADE3 with its parent at the next coarser scale, a threshold per
%   scale that adapts to the local signal level over a box of neighbours in
%   3-D, soft thresholding at the coarsest scale, LOWPASS kept, and the
%   exact inverse (DYREC3). Neighbours across slices count, so a volume
%   denoises better than its slices one by one with DYDENOISE2.
%
%   Inputs
%     X         M-by-N-by-P array: double, single, uint8, uint16, int16 or
%               logical, real, full and finite. The work is done in double.
%     SIGMA     the standard deviation of the noise, in the units of X.
%               When not given or [], it is estimated from the finest
%               details: the median absolute deviation of DETAIL1 of scale 0
%               differenced along dimensions 2 and 3 (taps (2, -2) along
%               each, noise gain 8^1.5), divided by 0.6745 and that gain,
%               taken where the gradient modulus of scale 2 is in its
%               lowest quarter. SIGMA = 0, or an estimate of 0, returns X.
%
%   Options (name-value pairs)
%     'Scales'  the number of scales J, 1 to 30 (default
%               min(4, floor(log2(S)) - 2) for the shortest size S, at least 1).
%     'Window'  the side of the box of the local signal level, odd
%               (default 5).
%   'Method' is 'exact' (the exact inverse; 'lsq' is not served in 3-D).
%
%   Outputs
%     Y         the denoised volume, shaped as X and of its class (uint8,
%               uint16 and int16 rounded and saturated; single for single).
%     SIGMA     the noise level used, double, in the units of X.
%
%   Example
%     [x, y, z] = ndgrid(linspace(-1, 1, 48));
%     V = double(x.^2 + y.^2 + z.^2 < 0.5) + 0.5 * (x > 0.2);
%     randn('state', 1);
%     noisy = V + 0.2 * randn(size(V));
%     Y = dydenoise3(noisy);
%     psnr = @(A) 10 * log10(max(V(:))^2 / mean((A(:) - V(:)).^2));
%     [psnr(noisy), psnr(Y)]                    % about 18 and 31 dB
%     assert(psnr(Y) > psnr(noisy) + 6)
%
%   See also DYDENOISE2, DYCASCADE3, DYREC3.
  dy_check_output_count('dydenoise3', nargout, {'Y', 'SIGMA'});
  if nargin < 1
    error('dydenoise3:badInput', 'dydenoise3 requires an input volume [X]');
  end
  inputClass = class(X);
  outputClass = dy_check_class('dydenoise3', 'X', X, 'image');
  if ndims(X) > 3
    error('dydenoise3:badShape', 'dydenoise3 requires X to be an M-by-N-by-P array, not %s', dy_size_text(size(X)));
  end
  X = double(X);
  if ~all(isfinite(X(:)))
    error('dydenoise3:badInput', 'dydenoise3 requires X to be finite: the noise level and the thresholds need it');
  end
  options = dy_denoise_options('dydenoise3', min([size(X, 1), size(X, 2), size(X, 3)]), varargin, 4);
  if strcmp(options.Method, 'lsq')
    error('dydenoise3:badOption', 'dydenoise3 serves ''Method'' ''exact'' only, not ''lsq''');
  end
  window = options.Window;
  if isempty(window)
    window = 5;
  end
  [Y, SIGMA] = denoise(X, options, window);
  if ~strcmp(class(Y), outputClass)
    Y = cast(Y, outputClass);
  end
  if any(strcmp(inputClass, {'uint8', 'uint16', 'int16'}))
    Y = cast(Y, inputClass);  % rounds to the nearest and saturates at the class's range
  end
end

% One volume: the compiled route (private/denoise_dydenoise3) computes the
% noise level, the gains, every scale and the exact inverse in units where
% the volume's largest magnitude is in (1/2, 1]; an empty volume has
% nothing to compute (private/dy_denoise_reference3 gives it back).
function [Y, SIGMA] = denoise(X, options, window)
  if isempty(X)
    [Y, SIGMA] = dy_denoise_unit(@dy_denoise_reference3, X, options, window);
    return;
  end
  settings = struct('Scales', double(options.Scales), 'Window', double(window), 'SIGMA', options.SIGMA);
  try
    [Y, SIGMA] = denoise_dydenoise3(X, settings);
  catch err
    dy_not_built('dydenoise3', err, 'denoise_dydenoise3');
  end
end

%!test
%! ## A piecewise-constant volume in noise comes out closer to the truth, the
%! ## noise level is estimated near the true one, and SIGMA = 0 returns X.
%! randn('state', 7);
%! T = zeros(24, 24, 24);  T(6:18, 6:18, 6:18) = 1;
%! X = T + 0.2 * randn(size(T));
%! [Y, sigma] = dydenoise3(X);
%! assert(abs(sigma - 0.2) < 0.03);
%! assert(norm(Y(:) - T(:)) < 0.5 * norm(X(:) - T(:)));
%! assert(isequal(dydenoise3(X, 0), X));
%!test
%! ## Integers come back in their class, rounded from the double result.
%! randn('state', 8);
%! X = uint8(100 + 20 * randn(12, 12, 12));
%! Y = dydenoise3(X, 20);
%! assert(isa(Y, 'uint8') && isequal(Y, uint8(dydenoise3(double(X), 20))));
%!error id=dydenoise3:badShape dydenoise3(ones(2, 2, 2, 2));
%!error id=dydenoise3:badInput dydenoise3([1 NaN; 2 3]);
