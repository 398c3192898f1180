% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, SIGMA, varargout] = dydenoise2(X, varargin)
%DYDENOISE2  Translation-invariant wavelet denoising of a matrix.
%   Y = DYDENOISE2(X)
%   Y = DYDENOISE2(X, SIGMA)
%   Y = DYDENOISE2(X, SIGMA, 'Name', value, ...)   (SIGMA may be [])
%   [Y, SIGMA] = DYDENOISE2(...)   also returns the noise level used
%
%   Removes white Gaussian noise from the image X by shrinking its
%   undecimated dyadic wavelet coefficients (DYCASCADE2) and rebuilding it
%   from them. Nothing is subsampled, so the result does not depend on where
%   the image starts: shifting X shifts Y, away from the borders.
%
%   Each detail coefficient is shrunk with the bivariate rule of Sendur and
%   Selesnick (2002), which looks at the same coefficient of the next
%   coarser scale, its parent: a coefficient stays when it or its parent
%   stands out of the noise, so edges that carry across scales are kept and
%   isolated noise is removed. The threshold adapts to the local signal
%   level, estimated over a square window. The coarsest scale has no parent
%   and is soft-thresholded; the LOWPASS plane is kept.
%
%   Inputs
%     X         M-by-N matrix, or M-by-N-by-3 colour image, as IMREAD
%               returns it: double, single, uint8, uint16, int16 or
%               logical, real, full and finite. The work is done in double,
%               channel by channel for colour. The noise level is in the
%               units of X (0 .. 255 for uint8).
%     SIGMA     the standard deviation of the noise, in the units of X.
%               When not given or [], it is estimated from the finest
%               details: the median absolute deviation of the difference
%               down the columns of HOR_DETAIL of scale 0, divided by
%               0.6745 and by that difference's noise gain, taken over the
%               quarter of the image where the gradient modulus of scale 2
%               is smallest (away from edges and texture), or, when lower,
%               the square root of the least eigenvalue of the covariance
%               of the image's 5-by-5 patches (fine texture over the whole
%               image raises the first, not the second). SIGMA = 0, or an
%               estimate of 0 (a constant X), returns X unchanged.
%
%   Options (name-value pairs)
%     'Scales'      the number of scales J, 1 to 30 (default
%                   min(5, floor(log2(min(M, N))) - 2), at least 1).
%     'Method'      how the matrix is rebuilt from the shrunk coefficients:
%                   'exact' (default) the exact inverse, DYICASCADE2 with
%                   its default method; 'lsq' the exact inverse followed by
%                   'Iterations' steps of conjugate gradients towards the
%                   matrix whose coefficients are nearest, in the sum of
%                   squares, to the shrunk ones: 0.1 to 0.3 dB more PSNR
%                   on photographs, for about twice the time.
%     'Iterations'  for 'lsq', the number of steps, a finite whole number
%                   (default 1; more gain little; 0 gives the exact inverse).
%     'Window'      the side of the window of the local signal level, odd
%                   (default 15).
%     'Model'       how the coefficients are estimated: 'bivariate'
%                   (default) the rule above; 'gsm' a Gaussian scale mixture
%                   (Portilla et al. 2003): each coefficient estimated in the
%                   least-squares sense from the 3-by-3 neighbours of both
%                   detail planes of its scale and their two parents, with
%                   the covariance the filters give the noise computed
%                   exactly, the signal's per scale from the image, and a
%                   hidden local multiplier of the signal's level averaged
%                   out. It keeps fine texture better and takes several
%                   times longer (docs/performance.md); it has no window,
%                   and is rebuilt with the exact inverse ('Method'
%                   'exact').
%
%   The noise level of each scale is SIGMA times the gain of the filters
%   that produce that scale, computed from their taps. The borders need no
%   care: the exact inverse undoes the mirrored borders of the forward.
%
%   Any scale of X serves: the work is done in units where its largest
%   magnitude is in (1/2, 1], a power of two, so that for c = 2^k, c*X (and
%   c*SIGMA) gives exactly c*Y and c*SIGMA.
%
%   Outputs
%     Y         the denoised image, of the size and class of X, as image
%               filters give it: for uint8, uint16 and int16 the result in
%               double rounded to the nearest whole number and saturated at
%               the class's range (cast), so IMWRITE(DYDENOISE2(IMREAD(F)),
%               'out.png') writes the image; single for a single X; double
%               for a double X and for a logical one (a denoised picture is
%               no longer black and white; threshold Y if one is wanted).
%     SIGMA     the noise level used, double, in the units of X: the one
%               given, or the estimate; one per colour channel.
%
%   Example
%     X = kron(magic(8), ones(16)) / 64;            % 128-by-128, blocks
%     randn('state', 1);
%     noisy = X + 0.1 * randn(size(X));
%     Y = dydenoise2(noisy);
%     psnr = @(A) 10 * log10(max(X(:))^2 / mean((A(:) - X(:)).^2));
%     [psnr(noisy), psnr(Y)]                          % about 20 and 29 dB
%     assert(psnr(Y) > psnr(noisy) + 6)
%
%   See also DYDENOISE1, DYCASCADE2, DYICASCADE2, DYREC2, DYSHRINK.
  dy_check_output_count('dydenoise2', nargout, {'Y', 'SIGMA'});
  if nargin < 1
    error('dydenoise2:badInput', 'dydenoise2 requires an input matrix [X]');
  end
  inputClass = class(X);
  [X, form] = dy_read_image('dydenoise2', 'X', X);
  if ~all(isfinite(X(:)))
    error('dydenoise2:badInput', 'dydenoise2 requires X to be finite: the noise level and the thresholds need it');
  end
  options = dy_denoise_options('dydenoise2', min(size(X, 1), size(X, 2)), varargin, 5, {'bivariate', 'gsm'});
  if strcmp(options.Model, 'gsm') && strcmp(options.Method, 'lsq') && options.Iterations > 0
    error('dydenoise2:badOption', 'dydenoise2 requires ''Method'' to be ''exact'' with ''Model'' ''gsm''');
  end
  window = options.Window;
  if isempty(window)
    window = 15;
  end
  C = size(X, 3);
  Y = cell(1, C);
  SIGMA = zeros(1, C);
  for c = 1:C
    [Y{c}, SIGMA(c)] = denoise(X(:, :, c), options, window);
  end
  Y = dy_give_back(cat(3, Y{:}), form);
  if any(strcmp(inputClass, {'uint8', 'uint16', 'int16'}))
    Y = cast(Y, inputClass);  % rounds to the nearest and saturates at the class's range
  end
end

% One grey image: the compiled route (private/denoise_dydenoise2) computes
% the noise level, the gains, every scale and the exact inverse in units
% where the image's largest magnitude is in (1/2, 1], and for 'lsq' the
% conjugate gradients after it (Iterations).
function [Y, SIGMA] = denoise(X, options, window)
  if isempty(X)
    [Y, SIGMA] = dy_denoise_unit(@dy_denoise_reference2, X, options, window);
    return;
  end
  settings = struct('Scales', double(options.Scales), 'Window', double(window), 'SIGMA', options.SIGMA, ...
                    'Model', double(strcmp(options.Model, 'gsm')), ...
                    'Iterations', double(strcmp(options.Method, 'lsq')) * double(options.Iterations));
  try
    [Y, SIGMA] = denoise_dydenoise2(X, settings);
  catch err
    dy_not_built('dydenoise2', err, 'denoise_dydenoise2');
  end
end

%!test
%! ## Pure noise: the estimate finds its level and the result keeps little of it.
%! randn('state', 3);
%! N = 0.3 * randn(128);
%! [Y, sigma] = dydenoise2(N);
%! assert(abs(sigma - 0.3) < 0.03);
%! assert(std(Y(:)) < 0.3 / 4);
%!test
%! ## SIGMA = 0 and a constant give X back; c = 2^k times X and SIGMA gives
%! ## exactly c times Y; colour is denoised channel by channel.
%! X = rand(40, 48);
%! assert(isequal(dydenoise2(X, 0), X));
%! [Y, sigma] = dydenoise2(5 * ones(32));
%! assert(isequal(Y, 5 * ones(32)) && sigma == 0);
%! assert(isequal(dydenoise2(8 * X, 0.8), 8 * dydenoise2(X, 0.1)));
%! RGB = rand(32, 32, 3);
%! [Y, sigma] = dydenoise2(RGB, [], 'Scales', 2);
%! [y2, s2] = dydenoise2(RGB(:, :, 2), [], 'Scales', 2);
%! assert(numel(sigma) == 3 && isequal(Y(:, :, 2), y2) && sigma(2) == s2);
%!test
%! ## The class of X comes back, as image filters give it: uint8 rounded and
%! ## saturated from the double result; a logical image gives double.
%! U = uint8(255 * rand(40));
%! Y = dydenoise2(U, 20);
%! assert(isa(Y, 'uint8') && isequal(Y, uint8(dydenoise2(double(U), 20))));
%! assert(isa(dydenoise2(rand(32) > 0.5), 'double'));
%!test
%! ## 'Model' 'gsm': pure noise mostly removed, a constant image kept.
%! randn('state', 4);
%! [Y, sigma] = dydenoise2(0.3 * randn(96), [], 'Model', 'gsm');
%! assert(abs(sigma - 0.3) < 0.03 && std(Y(:)) < 0.3 / 4);
%! Y = dydenoise2(5 * ones(32), 1, 'Model', 'GSM');
%! assert(max(abs(Y(:) - 5)) < 1e-12);
%!error id=dydenoise2:badOption Y = dydenoise2(ones(32), [], 'Window', 4);
%!error <'Model' to be 'bivariate' or 'gsm'> Y = dydenoise2(ones(32), [], 'Model', 'wiener');
%!error <'exact' with 'Model' 'gsm'> Y = dydenoise2(ones(32), [], 'Model', 'gsm', 'Method', 'lsq');
%!error id=dydenoise2:badInput Y = dydenoise2([1 NaN; 1 1]);
%!demo
%! ## Blocks with noise, and the blocks denoised.
%! X = kron(magic(8), ones(16)) / 64;
%! noisy = X + 0.1 * randn(size(X));
%! Y = dydenoise2(noisy);
%! psnr = @(A) 10 * log10(max(X(:))^2 / mean((A(:) - X(:)).^2));
%! clf;
%! subplot(1, 2, 1);  imagesc(noisy, [0 1]);  axis image;  title(sprintf('noisy, %.1f dB', psnr(noisy)));
%! subplot(1, 2, 2);  imagesc(Y, [0 1]);  axis image;  title(sprintf('dydenoise2, %.1f dB', psnr(Y)));
%! colormap(gray);
