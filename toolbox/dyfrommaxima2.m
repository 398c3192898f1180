function [Y, info] = dyfrommaxima2(R, varargin)
%DYFROMMAXIMA2  Image rebuilt from its wavelet modulus maxima (DYMAXIMA2).
%   Y = DYFROMMAXIMA2(R)
%   [Y, INFO] = DYFROMMAXIMA2(R, 'Iterations', K, ...)
%
%   Finds the image whose transform has, at every maximum of R, the two
%   detail values that R records, and whose last LOWPASS is R's: the least
%   squares solution of that linear system, by conjugate gradients on the
%   normal equations (CGLS) over the frame of the cascade. Every iteration
%   applies the forward cascade once and its exact adjoint once, so the
%   borders obey the same equations as the interior; the residual falls at
%   every iteration. The system leaves the image free between the maxima;
%   CGLS changes it only along what the maxima see, so the start, the
%   LOWPASS brought back through the inverse cascade with zero details,
%   fills the rest with the smooth image that the LOWPASS describes.
%
%   Name-value options
%     'Iterations'  number of conjugate gradient steps. Default 30.
%     'Tolerance'   stop early when the residual falls below this fraction
%                   of the norm of the data. Default 0 (never).
%
%   Outputs
%     Y     M-by-N, the rebuilt image.
%     INFO  struct: residual (the relative residual after each iteration)
%           and iterations.
%
%   Example
%     X = peaks(128);
%     R = dymaxima2(X, 4);
%     Y = dyfrommaxima2(R, 'Iterations', 20);
%     psnr = 10 * log10(max(X(:) - min(X(:)))^2 / mean((Y(:) - X(:)).^2))
%
%   See also DYMAXIMA2, DYFROMMAXIMA1, DYICASCADE2.
  p = inputParser();
  p.FunctionName = 'dyfrommaxima2';
  p.addRequired('R');
  p.addParameter('Iterations', 30, @(v) isnumeric(v) && isscalar(v) && v >= 0 && v == fix(v));
  p.addParameter('Smoothness', 0, @(v) isnumeric(v) && isscalar(v) && v >= 0);
  p.addParameter('Start', 'shift', @(v) any(strcmp(v, {'shift', 'inverse'})));
  p.addParameter('Tolerance', 0, @(v) isnumeric(v) && isscalar(v) && v >= 0);
  try
    p.parse(R, varargin{:});
  catch err
    error('dyfrommaxima2:badInput', '%s', err.message);
  end
  dymaxima_check(R, 'dymaxima2', 'dyfrommaxima2');
  where = cellfun(@double, R.index, 'UniformOutput', false);
  data = [cellfun(@(h, v) [h(:); v(:)], R.hor, R.ver, 'UniformOutput', false), {R.lowpass}];
  op = dymaxima_operator(R.size, R.J);
  start = dymaxima_start(R.lowpass, R.J, 2, p.Results.Start);
  [Y, info] = dymaxima_cgls(op, where, data, start, p.Results.Iterations, p.Results.Tolerance, ...
                                p.Results.Smoothness);
end
