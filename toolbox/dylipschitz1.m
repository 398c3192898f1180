% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [POS, ALPHA, LINES, varargout] = dylipschitz1(x, varargin)
%DYLIPSCHITZ1  Singularities of a signal and their Lipschitz exponents, from wavelet maxima lines.
%   [POS, ALPHA] = DYLIPSCHITZ1(x)
%   [POS, ALPHA, LINES] = DYLIPSCHITZ1(x, Name, Value, ...)
%
%   Near a point where x is Lipschitz alpha, the modulus maxima of its
%   wavelet transform decay like s^alpha along the maxima line that
%   converges to it as the scale s = 2^j shrinks. DYLIPSCHITZ1 takes the
%   detail of each scale of DYCASCADE1 once more through the plug-in's own
%   difference (DYFWD1 at the same scale), a wavelet with two vanishing
%   moments, so that exponents up to 2 show (a kink |t| too, whose first
%   difference has no maximum at the kink). It then
%     1. moves every scale onto the samples of x (scale j stands 2^j - 1/2
%        samples toward the start, its second difference 2^(j-1) more);
%     2. keeps the local maxima of the modulus above 'Threshold' times the
%        noise level of that scale (noise estimated from the finest detail);
%     3. follows each maximum of the coarsest scale down, scale by scale, to
%        the nearest maximum within 2^(j+1) samples with the same sign;
%     4. merges the lines that end within 2^(j0+1) samples of each other at
%        the finest scale j0 (the two lobes of a step or a cusp);
%     5. fits log2 of the largest modulus of the merged lines against j, by
%        least squares, over the scales where it stands clear of the noise.
%   A Dirac gives -1, a step 0, |t|^0.5 gives 0.5, a kink |t| gives 1. Any
%   scale of x serves: for c = 2^k, c*x (and c*NoiseLevel) gives the same
%   POS and ALPHA, and c times the moduli of LINES.
%
%   Inputs
%     x   real row or column vector of class double, single, uint8,
%         uint16, int16 or logical (computed as double(x)), finite.
%
%   Name-value options
%     'Scales'     the scales j fitted: at least two, consecutive and in
%                  increasing order, as 2:4. Default 1:5, fewer when x is
%                  short (the largest j with 4*2^j <= numel(x)); a signal
%                  under 16 samples has no two scales to fit and gives none.
%     'Threshold'  a maximum counts when its modulus exceeds Threshold times
%                  the noise level of its scale. Default 8.
%     'MinStrength' and never below this fraction of the largest modulus
%                  of the coarsest scale (a clean signal). Default 0.02.
%     'NoiseLevel' standard deviation of the noise of x. Default: estimated.
%
%   Outputs
%     POS    1-by-K positions of the singularities, in samples (1-based, a
%            half stands between two samples), in increasing order; K-by-1
%            for a column x, single for a single x (as ALPHA).
%     ALPHA  1-by-K Lipschitz exponents.
%     LINES  1-by-K struct with fields scales, position and modulus: the
%            points of each maxima line that the fit used.
%
%   Example
%     t = 1:1024;
%     x = (t > 300.5) + 2 * sqrt(abs(t - 700.3)) / sqrt(1024);
%     [POS, ALPHA] = dylipschitz1(x);   % about [301 700], [0 0.5]
%     assert(numel(POS) == 2 && all(abs(POS - [300.5 700.3]) < 2) && all(abs(ALPHA - [0 0.5]) < 0.1))
%
%   See also DYCASCADE1, DYEDGES2, DYMAXIMA1.
  dy_check_output_count('dylipschitz1', nargout, {'POS', 'ALPHA', 'LINES'});
  if nargin < 1
    error('dylipschitz1:badInput', 'dylipschitz1 requires an input signal [x]');
  end
  [x, form] = dy_read_signal('dylipschitz1', 'x', x);
  dy_check_pairs('dylipschitz1', varargin, 1, 'badInput');
  p = inputParser();
  p.FunctionName = 'dylipschitz1';
  p.addParameter('Scales', [], @(v) true);
  p.addParameter('Threshold', 8, @(v) true);
  p.addParameter('MinStrength', 0.02, @(v) true);
  p.addParameter('NoiseLevel', [], @(v) true);
  try
    p.parse(varargin{:});
  catch err
    error('dylipschitz1:badInput', '%s', err.message);
  end
  opt = p.Results;
  check = @(name, count, test, what) dy_check_option('dylipschitz1', name, opt.(name), count, test, what, 'badInput');
  given = @(name) ~(isnumeric(opt.(name)) && isempty(opt.(name)));
  if given('Scales')
    opt.Scales = dy_check_scale_list('dylipschitz1', opt.Scales, 2, '1:5', ...
                                     'each maxima line is followed down scale by scale');
    opt.Scales = opt.Scales(:)';
  end
  opt.Threshold = check('Threshold', 1, @(v) v >= 0, 'a finite real number >= 0');
  opt.MinStrength = check('MinStrength', 1, @(v) v >= 0, 'a finite real number >= 0');
  if given('NoiseLevel')
    opt.NoiseLevel = check('NoiseLevel', 1, @(v) v >= 0, 'a finite real number >= 0, or [] to estimate it');
  end
  % The cascade, the maxima lines and the fits are compiled
  % (private/lipschitz_dylipschitz1), in units where x's largest magnitude is
  % in (1/2, 1]: c*x for any power of two c gives the same singularities and
  % exponents, with c times the moduli of LINES.
  [POS, ALPHA, LINES] = singularities(x, opt);
  POS = dy_give_back(POS, form);
  ALPHA = dy_give_back(ALPHA, form);
end

function [POS, ALPHA, LINES] = singularities(x, opt)
  N = numel(x);
  POS = zeros(1, 0);
  ALPHA = zeros(1, 0);
  LINES = struct('scales', {}, 'position', {}, 'modulus', {});
  if isempty(opt.Scales)
    top = min(5, floor(log2(N / 4)));
    scales = 1:top;
    if numel(scales) < 2, return; end  % too short for a fit: nothing found
  else
    scales = opt.Scales;
    if 4 * 2^scales(end) > N
      error('dylipschitz1:scaleTooLarge', 'dylipschitz1: scale %d needs at least %d samples, x has %d', ...
            scales(end), 4 * 2^scales(end), N);
    end
  end
  if any(~isfinite(x))
    error('dylipschitz1:notFinite', 'dylipschitz1: x must be finite');
  end
  try
    [POS, ALPHA, finest, where, modulus] = lipschitz_dylipschitz1(x, scales, opt.Threshold, opt.MinStrength, ...
                                                                  double(opt.NoiseLevel));
  catch err
    dy_not_built('dylipschitz1', err, 'lipschitz_dylipschitz1');
  end
  K = numel(scales);
  for i = 1:numel(POS)
    use = finest(i):K;
    LINES(i) = struct('scales', scales(use), 'position', where(use, i)', 'modulus', modulus(use, i)');
  end
end

%!test
%! ## The exponents of the textbook singularities: a Dirac -1, a kink |t| 1.
%! t = 1:512;
%! x = zeros(1, 512);  x(200) = 1;
%! [pos, alpha] = dylipschitz1(x);
%! assert(numel(pos) == 1 && abs(pos - 200) < 1 && abs(alpha + 1) < 0.1);
%! [pos, alpha] = dylipschitz1(abs(t - 300.3) / 100);
%! assert(numel(pos) == 1 && abs(pos - 300.3) < 2 && abs(alpha - 1) < 0.1);
%!test
%! ## c = 2^k times x gives the same POS and ALPHA and c times the moduli; a
%! ## column gives columns; under 16 samples there is nothing to fit.
%! t = 1:1024;
%! x = (t > 300.5) + 2 * sqrt(abs(t - 700.3)) / sqrt(1024);
%! [pos, alpha, lines] = dylipschitz1(x);
%! [pos4, alpha4, lines4] = dylipschitz1(4 * x);
%! assert(isequal(pos4, pos) && isequal(alpha4, alpha));
%! assert(isequal(lines4(1).modulus, 4 * lines(1).modulus));
%! [posc, alphac] = dylipschitz1(x.');
%! assert(isequal(posc, pos.') && isequal(alphac, alpha.'));
%! [pos, alpha] = dylipschitz1(1:15);
%! assert(isempty(pos) && isempty(alpha));
%!error id=dylipschitz1:badScales [p, a] = dylipschitz1(1:64, 'Scales', 3);
%!error id=dylipschitz1:badShape [p, a] = dylipschitz1(ones(4));
%!demo
%! ## A step, a cusp and a kink, each marked with its Lipschitz exponent.
%! t = 1:1024;
%! x = (t > 250.5) + 2 * sqrt(abs(t - 550.3)) / 32 + abs(t - 850.2) / 400;
%! [pos, alpha] = dylipschitz1(x);
%! clf;
%! plot(t, x, 'k');  hold on;
%! for k = 1:numel(pos)
%!   plot([pos(k) pos(k)], ylim(), 'r:');
%!   text(pos(k) + 5, max(x) * 0.9, sprintf('\\alpha = %.2f', alpha(k)));
%! end
%! hold off;  title('dylipschitz1: singularities and their exponents');
