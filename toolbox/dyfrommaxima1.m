% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [y, info, varargout] = dyfrommaxima1(R, varargin)
%DYFROMMAXIMA1  Signal rebuilt from its wavelet modulus maxima (DYMAXIMA1).
%   y = DYFROMMAXIMA1(R)
%   [y, INFO] = DYFROMMAXIMA1(R, 'Iterations', K, ...)
%
%   The least squares signal whose transform has R's DETAIL at every
%   maximum of R and R's last LOWPASS, by conjugate gradients on the normal
%   equations (CGLS) over the frame of the cascade and its transpose, with
%   the mirrored ends of DYFWD1, as DYFROMMAXIMA2 does for an image (its
%   help says why this method).
%
%   Name-value options
%     'Iterations'  number of conjugate gradient steps, a finite whole
%                   number (0: the start itself). Default 50.
%     'Start'       'shift' (default), the LOWPASS moved onto the samples;
%                   'inverse', the exact inverse cascade (DYICASCADE1,
%                   'exact') of the LOWPASS with zero details; 'maxima',
%                   the exact inverse cascade of the LOWPASS and the
%                   recorded details, zero elsewhere.
%     'Tolerance'   stop early when the gradient of the normal equations
%                   falls to this fraction of its value at y = 0. Default 0
%                   (never).
%
%   For c = 2^k, R with c times its values gives exactly c*y.
%
%   Outputs
%     y     the rebuilt signal, of the size R.size (a column for a column
%           x), single when R's values are (those of a single x).
%     INFO  struct: Iterations, RelativeResidual and RelativeDistance, as
%           DYFROMMAXIMA2 gives them.
%
%   Example
%     x = [zeros(1, 100), ones(1, 100), linspace(1, 0, 56)];
%     y = dyfrommaxima1(dymaxima1(x, 5), 'Iterations', 50);
%     assert(norm(y - x) / norm(x) < 1e-2)
%     yc = dyfrommaxima1(dymaxima1(single(x'), 5));
%     assert(iscolumn(yc) && isa(yc, 'single'))
%
%   See also DYMAXIMA1, DYFROMMAXIMA2, DYICASCADE1.
  dy_check_output_count('dyfrommaxima1', nargout, {'y', 'INFO'});
  if nargin < 1
    error('dyfrommaxima1:badMaxima', 'dyfrommaxima1 requires R, the struct that dymaxima1 returns [R]');
  end
  opt = dy_maxima_options('dyfrommaxima1', R, varargin, 50);
  dy_maxima_check(R, 'dymaxima1', 'dyfrommaxima1');
  % In one compiled call (private/solve_dyfrommaxima1): in units where the
  % largest value is in (1/2, 1] (c*R gives c*y exactly), the start, the
  % conjugate gradients; private/dy_frommaxima_reference1 is the same route
  % in M-file code.
  column = @(c) cellfun(@(v) double(v(:)), c, 'UniformOutput', false);
  [position, detail] = deal(column(R.position), column(R.detail));
  start = find(strcmp(opt.Start, {'shift', 'inverse', 'maxima'})) - 1;
  try
    [y, raw] = solve_dyfrommaxima1(double(R.lowpass(:)), vertcat(position{:}, zeros(0, 1)), ...
                                   cellfun(@numel, R.position), vertcat(detail{:}, zeros(0, 1)), start, ...
                                   opt.Tolerance, opt.Iterations, 1);
  catch err
    dy_not_built('dyfrommaxima1', err, 'solve_dyfrommaxima1');
  end
  info = struct('Iterations', raw(1), 'RelativeResidual', raw(2), 'RelativeDistance', raw(3));
  y = cast(reshape(y, R.size), class(R.lowpass));
end

%!test
%! ## No iterations keep the start: 'inverse' is the exact inverse cascade of
%! ## the LOWPASS with zero details; c = 2^k times R gives c times y.
%! x = cumsum(randn(1, 256));  J = 4;
%! R = dymaxima1(x, J);
%! y0 = dyfrommaxima1(R, 'Iterations', 0, 'Start', 'inverse');
%! assert(y0, dyicascade1(R.lowpass, zeros(J, 256)), 1e-12 * max(abs(x)));
%! R4 = R;  R4.lowpass = 4 * R.lowpass;
%! R4.detail = cellfun(@(d) 4 * d, R.detail, 'UniformOutput', false);
%! assert(isequal(dyfrommaxima1(R4, 'Iterations', 5), 4 * dyfrommaxima1(R, 'Iterations', 5)));
%!test
%! ## The iterations bring the maxima of y toward those recorded: the
%! ## distance falls, and the rebuilt signal nears x.
%! x = [zeros(1, 64), ones(1, 64), linspace(1, 0, 128)];
%! R = dymaxima1(x, 5);
%! [y5, info5] = dyfrommaxima1(R, 'Iterations', 5);
%! [y50, info50] = dyfrommaxima1(R, 'Iterations', 50);
%! assert(info5.Iterations == 5 && info50.Iterations == 50);
%! assert(info50.RelativeDistance < info5.RelativeDistance && norm(y50 - x) < norm(y5 - x));
%!error id=dyfrommaxima1:badMaxima y = dyfrommaxima1(struct());
%!error id=dyfrommaxima1:badIterations y = dyfrommaxima1(dymaxima1(1:32, 2), 'Iterations', 2.5);
