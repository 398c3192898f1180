function [y, info] = dyfrommaxima1(R, varargin)
%DYFROMMAXIMA1  Signal rebuilt from its wavelet modulus maxima (DYMAXIMA1).
%   y = DYFROMMAXIMA1(R)
%   [y, INFO] = DYFROMMAXIMA1(R, 'Iterations', K, ...)
%
%   The least squares signal whose transform has R's DETAIL at every
%   maximum of R and R's last LOWPASS, by conjugate gradients on the normal
%   equations (CGLS) over the frame of the cascade, as DYFROMMAXIMA2 does
%   for an image; the start is the LOWPASS brought back through the inverse
%   cascade with zero details.
%
%   Name-value options
%     'Iterations'  number of conjugate gradient steps. Default 50.
%     'Tolerance'   stop early when the residual falls below this fraction
%                   of the norm of the data. Default 0 (never).
%
%   Outputs
%     y     1-by-N, the rebuilt signal.
%     INFO  struct: residual (relative, after each iteration) and iterations.
%
%   Example
%     x = [zeros(1, 100), ones(1, 100), linspace(1, 0, 56)];
%     y = dyfrommaxima1(dymaxima1(x, 5), 'Iterations', 50);
%
%   See also DYMAXIMA1, DYFROMMAXIMA2, DYICASCADE1.
  p = inputParser();
  p.FunctionName = 'dyfrommaxima1';
  p.addRequired('R');
  p.addParameter('Iterations', 50, @(v) isnumeric(v) && isscalar(v) && v >= 0 && v == fix(v));
  p.addParameter('Smoothness', 0, @(v) isnumeric(v) && isscalar(v) && v >= 0);
  p.addParameter('Start', 'shift', @(v) any(strcmp(v, {'shift', 'inverse'})));
  p.addParameter('Tolerance', 0, @(v) isnumeric(v) && isscalar(v) && v >= 0);
  try
    p.parse(R, varargin{:});
  catch err
    error('dyfrommaxima1:badInput', '%s', err.message);
  end
  dymaxima_check(R, 'dymaxima1', 'dyfrommaxima1');
  % a signal is a 1-by-N matrix: its positions are linear indices as well
  where = cell(1, R.J);
  for j = 1:R.J
    where{j} = double(R.position{j}(:)) - 2 ^ (j - 1) + 1/2;
  end
  data = [cellfun(@(d) d(:), R.detail, 'UniformOutput', false), {R.lowpass}];
  op = dymaxima_operator(R.size, R.J);
  start = dymaxima_start(R.lowpass, R.J, 1, p.Results.Start);
  [y, info] = dymaxima_cgls(op, where, data, start, p.Results.Iterations, p.Results.Tolerance, ...
                                p.Results.Smoothness);
end
