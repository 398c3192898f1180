% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [y, SIGMA, varargout] = dydenoise1(x, varargin)
%DYDENOISE1  Translation-invariant wavelet denoising of a signal.
%   Y = DYDENOISE1(X)
%   Y = DYDENOISE1(X, SIGMA)
%   Y = DYDENOISE1(X, SIGMA, 'Name', value, ...)   (SIGMA may be [])
%   [Y, SIGMA] = DYDENOISE1(...)   also returns the noise level used
%
%   Removes white Gaussian noise from the signal X by shrinking its
%   undecimated dyadic wavelet coefficients (DYCASCADE1) and rebuilding it
%   from them, as DYDENOISE2 does for an image: bivariate shrinkage of each
%   DETAIL coefficient with its parent at the next coarser scale (Sendur and
%   Selesnick, 2002), a threshold per scale that adapts to the local signal
%   level over a window, soft thresholding at the coarsest scale, LOWPASS
%   kept, and the exact inverse.
%
%   Inputs
%     X         a row or a column vector, as AUDIOREAD gives one channel:
%               double, single, uint8, uint16, int16 or logical, real, full
%               and finite. The work is done in double.
%     SIGMA     the standard deviation of the noise, in the units of X.
%               When not given or [], it is estimated from the finest
%               details: the median absolute deviation of the difference of
%               DETAIL of scale 0 (taps (2, -2) twice, noise gain
%               sqrt(96)), divided by 0.6745 and by that gain, taken over
%               the quarter of the signal where DETAIL of scale 2 is
%               smallest in magnitude. SIGMA = 0, or an estimate of 0 (a
%               constant X), returns X unchanged.
%
%   Options (name-value pairs)
%     'Scales'      the number of scales J, 1 to 30 (default
%                   min(6, floor(log2(N)) - 2) for N samples, at least 1).
%     'Method'      'exact' (default) the exact inverse, DYICASCADE1 with
%                   its default method; 'lsq' the exact inverse followed by
%                   'Iterations' steps of conjugate gradients towards the
%                   signal whose coefficients are nearest to the shrunk ones.
%     'Iterations'  for 'lsq', the number of steps, a finite whole number
%                   (default 1; 0 gives the exact inverse).
%     'Window'      the length of the window of the local signal level, odd
%                   (default 31).
%
%   Any scale of X serves: the work is done in units where its largest
%   magnitude is in (1/2, 1], a power of two, so that for c = 2^k, c*X (and
%   c*SIGMA) gives exactly c*Y and c*SIGMA.
%
%   Many signals: 'Dim', k (a whole number >= 1) denoises every vector of
%   an array X along dimension k, each bit for bit as DYDENOISE1 on that
%   vector alone with the same arguments (its own noise estimate when SIGMA
%   is not given); SIGMA is then a row, one per vector, in the order of the
%   other dimensions.
%
%   Outputs
%     Y         the denoised signal, shaped as X and of its class: for
%               uint8, uint16 and int16 the result in double rounded to the
%               nearest whole number and saturated at the class's range
%               (cast); single for a single X; double for a double X and
%               for a logical one (threshold Y if a logical is wanted).
%     SIGMA     the noise level used, double, in the units of X: the one
%               given, or the estimate.
%
%   Example
%     t = linspace(0, 1, 1024);
%     x = (t > 0.3) - 0.5 * (t > 0.7) + 0.3 * sin(8 * pi * t);
%     randn('state', 1);
%     noisy = x + 0.1 * randn(size(x));
%     y = dydenoise1(noisy);
%     snr = @(z) 20 * log10(norm(x) / norm(z - x));
%     [snr(noisy), snr(y)]                            % about 17 and 27 dB
%     assert(snr(y) > snr(noisy) + 6)
%
%   See also DYDENOISE2, DYCASCADE1, DYICASCADE1, DYREC1, DYSHRINK.
  dy_check_output_count('dydenoise1', nargout, {'y', 'SIGMA'});
  if nargin < 1
    error('dydenoise1:badInput', 'dydenoise1 requires an input signal [X]');
  end
  inputClass = class(x);
  [k, rest] = dy_take_dim('dydenoise1', varargin);
  if k > 0
    % Every vector along dimension k, each as the call on it alone.
    outputClass = dy_check_class('dydenoise1', 'X', x, 'signal');
    if any(strcmp(inputClass, {'uint8', 'uint16', 'int16'}))
      outputClass = inputClass;
    end
    [y, SIGMA] = dy_along_dim(@(v) dydenoise1(v, rest{:}), {x}, k, {[], 'each'}, outputClass);
    return;
  end
  [x, form] = dy_read_signal('dydenoise1', 'X', x);
  if ~all(isfinite(x))
    error('dydenoise1:badInput', 'dydenoise1 requires X to be finite: the noise level and the thresholds need it');
  end
  options = dy_denoise_options('dydenoise1', numel(x), varargin, 6);
  window = options.Window;
  if isempty(window)
    window = 31;
  end
  [y, SIGMA] = denoise(x, options, window);
  y = dy_give_back(y, form);
  if any(strcmp(inputClass, {'uint8', 'uint16', 'int16'}))
    y = cast(y, inputClass);  % rounds to the nearest and saturates at the class's range
  end
end

% The signal x: the compiled route (private/denoise_dydenoise1) computes the
% cascade, the noise level, the gains, the shrinkage and the exact inverse in
% units where its largest magnitude is in (1/2, 1], and for 'lsq' the
% conjugate gradients after it (Iterations).
function [y, SIGMA] = denoise(x, options, window)
  if isempty(x)
    [y, SIGMA] = dy_denoise_unit(@dy_denoise_reference1, x, options, window);
    return;
  end
  settings = struct('Scales', double(options.Scales), 'Window', double(window), 'SIGMA', options.SIGMA, ...
                    'Iterations', double(strcmp(options.Method, 'lsq')) * double(options.Iterations));
  try
    [y, SIGMA] = denoise_dydenoise1(x, settings);
  catch err
    dy_not_built('dydenoise1', err, 'denoise_dydenoise1');
  end
end

%!test
%! ## Pure noise: the estimate finds its level and the result keeps little of it.
%! randn('state', 3);
%! n = 0.3 * randn(1, 4096);
%! [y, sigma] = dydenoise1(n);
%! assert(abs(sigma - 0.3) < 0.03);
%! assert(std(y) < 0.3 / 4);
%!test
%! ## SIGMA = 0 and a constant (an estimate of 0) give X back; c = 2^k times
%! ## X and SIGMA gives exactly c times Y; a column gives a column.
%! x = cumsum(randn(1, 256));
%! assert(isequal(dydenoise1(x, 0), x));
%! [y, sigma] = dydenoise1(3 * ones(1, 64));
%! assert(isequal(y, 3 * ones(1, 64)) && sigma == 0);
%! assert(isequal(dydenoise1(4 * x, 2), 4 * dydenoise1(x, 0.5)));
%! assert(isequal(dydenoise1(x.', 0.5), dydenoise1(x, 0.5).'));
%!test
%! ## The class of X comes back: int16 rounded and saturated from the double
%! ## result, single as single.
%! x = int16(round(2000 * sin((1:512) / 20) + 300 * randn(1, 512)));
%! y = dydenoise1(x, 300);
%! assert(isa(y, 'int16') && isequal(y, int16(dydenoise1(double(x), 300))));
%! assert(isa(dydenoise1(single(x), 300), 'single'));
%!error id=dydenoise1:badSigma y = dydenoise1(1:64, -1);
%!error id=dydenoise1:badShape y = dydenoise1(ones(4));
%!demo
%! ## A noisy piecewise smooth signal and its denoised version.
%! t = linspace(0, 1, 1024);
%! x = (t > 0.3) - 0.5 * (t > 0.7) + 0.3 * sin(8 * pi * t);
%! noisy = x + 0.1 * randn(size(x));
%! [y, sigma] = dydenoise1(noisy);
%! clf;
%! plot(t, noisy, 'color', [0.7 0.7 0.7], t, y, 'b', t, x, 'k--');
%! legend('noisy', sprintf('dydenoise1 (sigma estimated %.3f)', sigma), 'clean');
