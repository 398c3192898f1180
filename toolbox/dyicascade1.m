% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [ARRAY_OUT, INFO, varargout] = dyicascade1(LOWPASS, DETAIL, varargin)
%DYICASCADE1  Inverse dyadic wavelet cascade of a signal, undoing DYCASCADE1.
%   ARRAY_OUT = DYICASCADE1(LOWPASS, DETAIL)
%   ARRAY_OUT = DYICASCADE1(LOWPASS, DETAIL, 'Method', METHOD, ...)
%   [ARRAY_OUT, INFO] = DYICASCADE1(...)
%
%   With J = size(DETAIL, 1), undoes the scale J-1 from LOWPASS and
%   DETAIL(J, :), then the scale J-2 from that result and DETAIL(J-1, :),
%   and so on down to scale 0.
%
%   Inputs, as DYCASCADE1 returns them
%     LOWPASS   1-by-N, the LOWPASS of the last scale.
%     DETAIL    J-by-N, the DETAIL of scale j in row j+1.
%   or the column form, an N-by-1 LOWPASS and an N-by-J DETAIL, which gives
%   a column. The classes are those DYCASCADE1 accepts; the work is done in
%   double and single planes give a single ARRAY_OUT.
%   With 'Dim', k: LOWPASS any array and DETAIL size(LOWPASS)-by-J, as
%   DYCASCADE1(X, J, 'Dim', k) gives them; every vector along dimension k is
%   undone, bit for bit as the call on that vector alone, and INFO has one
%   element per vector.
%
%   Options (name-value pairs)
%     'Method'  how each scale is undone:
%       'exact'      (default) DYREC1 at each scale, the exact left inverse
%                    of DYFWD1: the coefficients of a signal give it back
%                    to rounding (about 1e-15 of its largest magnitude) at
%                    every sample, the ends included. The right choice for
%                    coefficients as DYCASCADE1 made them, or lightly
%                    changed (thresholded, scaled), where it is fast and
%                    leaves no artefacts at the ends.
%       'published'  DYINV1 at each scale, the published inverse: the
%                    result is bit for bit that of a chain of DYINV1 calls.
%                    For J >= 1 it equals the signal to within
%                    J*4e-5*max(abs(x)) at every index k (counted from 0)
%                    with a <= k < N-b, a = 5*2^(J-1) - 2 and
%                    b = 3*2^(J-1) - 1; nearer the ends it differs in
%                    general. The choice only where
%                    results must match that published inverse.
%       'lsq'        the signal x whose forward cascade is nearest, in the
%                    sum of squares over every coefficient, to the given
%                    ones, by conjugate gradients on the normal equations
%                    started from the exact inverse. Coefficients that a
%                    user has modified (edited, denoised, merged) are in
%                    general no transform of any signal; the exact inverse
%                    then follows the finest scales and this fits them
%                    all. It costs some tens of forward and transposed
%                    cascades.
%     'Tolerance'      for 'lsq': stop when the gradient of the normal
%                      equations has fallen to this fraction of its value
%                      at x = 0 (default 1e-10).
%     'MaxIterations'  for 'lsq': at most this many iterations, a finite
%                      whole number (default 1000; 0 keeps the exact
%                      inverse).
%   A bad option is refused with dyicascade1:badOption
%   (dyicascade1:badIterations for 'MaxIterations').
%
%   Outputs
%     ARRAY_OUT 1-by-N.
%     INFO      a struct: Method, Iterations (0 but for 'lsq'),
%               RelativeResidual (that of the normal equations, for 'lsq')
%               and RelativeDistance, norm of (forward cascade of ARRAY_OUT
%               minus the coefficients) over the norm of the coefficients
%               (for 'lsq'; NaN otherwise).
%
%   Non-finite coefficients stay near where they are with 'exact' and
%   'published'; with 'lsq' a NaN or Inf spreads over the whole signal.
%
%   Example
%     x = cumsum(randn(1, 512));  J = 5;
%     [L, D] = dycascade1(x, J);
%     y = dyicascade1(L, D);                          % exact, ends included
%     assert(max(abs(y - x)) <= 1e-13 * max(abs(x)))
%     p = dyicascade1(L, D, 'Method', 'published');
%     a = 5*2^(J-1) - 2;  b = 3*2^(J-1) - 1;  k = a+1 : 512-b;
%     assert(max(abs(p(k) - x(k))) <= J * 4e-5 * max(abs(x)))
%     D(1, :) = D(1, :) .* (abs(D(1, :)) > 1);        % modified coefficients
%     [z, info] = dyicascade1(L, D, 'Method', 'lsq');
%     assert(info.RelativeResidual <= 1e-10)
%
%   See also DYCASCADE1, DYREC1, DYINV1, DYFWD1, DYICASCADE2.
  dy_check_output_count('dyicascade1', nargout, {'ARRAY_OUT', 'INFO'});
  if nargin < 2
    error('dyicascade1:badInput', 'dyicascade1 requires two input arguments [LOWPASS DETAIL]');
  end
  [k, varargin] = dy_take_dim('dyicascade1', varargin);
  dy_check_option_names('dyicascade1', varargin, {'Method', 'Tolerance', 'MaxIterations'}, 'badOption');
  if k > 0
    [ARRAY_OUT, INFO] = alongDim(LOWPASS, DETAIL, k, varargin, max(nargout, 1));
    return;
  end
  options = dy_inverse_options('dyicascade1', varargin);
  [LOWPASS, DETAIL, form] = dy_read_signal_planes('dyicascade1', LOWPASS, DETAIL);
  J = size(DETAIL, 1);
  INFO = struct('Method', options.Method, 'Iterations', 0, 'RelativeResidual', NaN, 'RelativeDistance', NaN);
  ARRAY_OUT = LOWPASS;
  if J > 0
    % Every scale in one compiled call (private/cascade_dyinv1), bit for bit
    % the chain of DYINV1 ('published') or of DYREC1 (otherwise).
    try
      ARRAY_OUT = cascade_dyinv1(LOWPASS, DETAIL, double(~strcmp(options.Method, 'published')));
    catch err
      dy_not_built('dyicascade1', err, 'cascade_dyinv1');
    end
  end
  if strcmp(options.Method, 'lsq') && J > 0
    % The conjugate gradients in one compiled call (private/solve_dyicascade1).
    try
      [ARRAY_OUT, raw] = solve_dyicascade1(ARRAY_OUT, LOWPASS, DETAIL, options.Tolerance, options.MaxIterations, 1);
    catch err
      dy_not_built('dyicascade1', err, 'solve_dyicascade1');
    end
    INFO = struct('Method', options.Method, 'Iterations', raw(1), 'RelativeResidual', raw(2), ...
                  'RelativeDistance', raw(3));
  end
  ARRAY_OUT = dy_give_back(ARRAY_OUT, form);
end

% Every vector along dimension k: LOWPASS any array, DETAIL size(LOWPASS)-by-J;
% each vector as the call on it alone, INFO one element per vector.
function [ARRAY_OUT, INFO] = alongDim(LOWPASS, DETAIL, k, options, count)
  dims = size(LOWPASS);
  dims(end + 1:k) = 1;
  pages = size(DETAIL);
  pages(end + 1:numel(dims) + 1) = 1;
  if numel(pages) > numel(dims) + 1 || ~isequal(pages(1:numel(dims)), dims)
    error('dyicascade1:badInput', 'dyicascade1 with ''Dim'' requires DETAIL of size(LOWPASS)-by-J, not %s for %s', ...
          dy_size_text(size(DETAIL)), dy_size_text(size(LOWPASS)));
  end
  outputClass = dy_check_class('dyicascade1', 'LOWPASS', LOWPASS, 'planes');
  if strcmp(dy_check_class('dyicascade1', 'DETAIL', DETAIL, 'planes'), 'single')
    outputClass = 'single';
  end
  if count < 2
    ARRAY_OUT = dy_along_dim(@(l, d) dyicascade1(l, d, options{:}), {LOWPASS, DETAIL}, k, {[]}, outputClass);
    INFO = [];
    return;
  end
  [ARRAY_OUT, INFO] = dy_along_dim(@(l, d) dyicascade1(l, d, options{:}), {LOWPASS, DETAIL}, k, {[], 'each'}, ...
                                   outputClass);
  if isempty(INFO)
    INFO = struct('Method', {}, 'Iterations', {}, 'RelativeResidual', {}, 'RelativeDistance', {});
  end
end

%!test
%! ## The exact inverse gives the signal back at every sample, the ends
%! ## included, for short signals and more scales than the length allows.
%! for N = [1 3 10 33]
%!   x = cumsum(randn(1, N));
%!   for J = [1 3 6]
%!     [L, D] = dycascade1(x, J);
%!     assert(dyicascade1(L, D), x, 1e-13 * max(abs(x)));
%!     [Lc, Dc] = dycascade1(x.', J);
%!     assert(dyicascade1(Lc, Dc), x.', 1e-13 * max(abs(x)));
%!   end
%! end
%!test
%! ## 'published' is the chain of DYINV1 bit for bit; 'lsq' on the
%! ## coefficients of a signal keeps that signal; J = 0 gives LOWPASS.
%! x = randn(1, 64);  J = 3;
%! [L, D] = dycascade1(x, J);
%! y = L;
%! for j = J-1:-1:0
%!   y = dyinv1(y, D(j+1, :), j);
%! end
%! [p, info] = dyicascade1(L, D, 'Method', 'published');
%! assert(isequal(p, y) && strcmp(info.Method, 'published') && isnan(info.RelativeDistance));
%! [z, info] = dyicascade1(L, D, 'Method', 'lsq');
%! assert(z, x, 1e-10 * max(abs(x)));
%! assert(info.RelativeDistance < 1e-10);
%! assert(isequal(dyicascade1(x, zeros(0, 64)), x));
%!error id=dyicascade1:badOption y = dyicascade1(1:8, ones(2, 8), 'Method', 'nope');
%!error id=dyicascade1:badIterations y = dyicascade1(1:8, ones(2, 8), 'Method', 'lsq', 'MaxIterations', 1.5);
%!error id=dyicascade1:badInput y = dyicascade1(1:8);
%!demo
%! ## The error of two methods along a signal: 'published' errs near the
%! ## ends and by about 4e-5 inside, 'exact' is exact to rounding everywhere.
%! x = cumsum(randn(1, 512));  J = 5;
%! [L, D] = dycascade1(x, J);
%! e = @(y) max(abs(y - x), 1e-17);
%! clf;
%! semilogy(e(dyicascade1(L, D, 'Method', 'published')), 'r', e(dyicascade1(L, D)), 'b');
%! legend('published', 'exact');  title('|dyicascade1(dycascade1(x)) - x|, floored at 1e-17');
