function [x, info] = dymaxima_cgls(op, where, data, x, iterations, tolerance, smooth)
% Least squares over the measurements of dymaxima_apply by conjugate
% gradients on the normal equations (CGLS), from x.
  J = numel(op);
  if smooth > 0
    % the Sobolev terms aim at zero
    target = dymaxima_apply(op, x, where, 'forward', smooth);
    data = [data, cellfun(@(t) zeros(size(t)), target(J + 2:end), 'UniformOutput', false)];
  end
  inner = @(a, b) sum(cellfun(@(u, v) sum(u(:) .* v(:)), a, b));
  minus = @(a, b, t) cellfun(@(u, v) u - t * v, a, b, 'UniformOutput', false);
  dataNorm = sqrt(inner(data, data));
  if dataNorm == 0, dataNorm = 1; end
  r = minus(data, dymaxima_apply(op, x, where, 'forward', smooth), 1);
  s = dymaxima_apply(op, r, where, 'adjoint', smooth);
  d = s;
  gamma = sum(s(:) .^ 2);
  info.residual = zeros(1, 0);
  info.iterations = 0;
  for it = 1:iterations
    if gamma == 0, break; end
    q = dymaxima_apply(op, d, where, 'forward', smooth);
    step = gamma / inner(q, q);
    x = x + step * d;
    r = minus(r, q, step);
    info.residual(end + 1) = sqrt(inner(r, r)) / dataNorm;
    info.iterations = it;
    if info.residual(end) <= tolerance, break; end
    s = dymaxima_apply(op, r, where, 'adjoint', smooth);
    gammaNext = sum(s(:) .^ 2);
    d = s + (gammaNext / gamma) * d;
    gamma = gammaNext;
  end
end
