function [y, info] = dyfrommaxima1(R, varargin)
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
%     'Iterations'  number of conjugate gradient steps. Default 50.
%     'Start'       'shift' (default), the LOWPASS moved onto the samples;
%                   'inverse', the exact inverse cascade (DYICASCADE1,
%                   'exact') of the LOWPASS with zero details; 'maxima',
%                   the exact inverse cascade of the LOWPASS and the
%                   recorded details, zero elsewhere.
%     'Tolerance'   stop early when the gradient of the normal equations
%                   falls to this fraction of its value at y = 0. Default 0
%                   (never).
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
  p = inputParser();
  p.FunctionName = 'dyfrommaxima1';
  p.addRequired('R');
  p.addParameter('Iterations', 50, @(v) isnumeric(v) && isscalar(v) && v >= 0 && v == fix(v));
  p.addParameter('Start', 'shift', @(v) any(strcmp(v, {'shift', 'inverse', 'maxima'})));
  p.addParameter('Tolerance', 0, @(v) isnumeric(v) && isscalar(v) && v >= 0);
  try
    p.parse(R, varargin{:});
  catch err
    error('dyfrommaxima1:badInput', '%s', err.message);
  end
  dymaxima_check(R, 'dymaxima1', 'dyfrommaxima1');
  N = prod(R.size);
  % a signal is a 1-by-N matrix: its positions are linear indices as well
  where = cell(1, R.J);
  for j = 1:R.J
    where{j} = double(R.position{j}(:)) - 2 ^ (j - 1) + 1/2;
  end
  lowpass = reshape(double(R.lowpass), 1, N);
  data = [cellfun(@(d) double(d(:)), R.detail, 'UniformOutput', false), {lowpass}];
  start = dymaxima_start(lowpass, R.J, p.Results.Start, where, data);
  [y, info] = dy_cgls(@(z) dymaxima_forward(z, R.J, where), @(varargin) dymaxima_adjoint(where, varargin{:}), ...
                      data, start, p.Results.Tolerance, p.Results.Iterations);
  y = cast(reshape(y, R.size), class(R.lowpass));
end
