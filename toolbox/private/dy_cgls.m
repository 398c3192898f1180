% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [x, info] = dy_cgls(forward, adjoint, coefficients, x, tolerance, maxIterations)
%DY_CGLS  Least squares by conjugate gradients on the normal equations.
%   [X, INFO] = DY_CGLS(FORWARD, ADJOINT, COEFFICIENTS, X0, TOLERANCE,
%   MAXITERATIONS) minimises the sum of squares of FORWARD(X) - COEFFICIENTS,
%   starting from X0. FORWARD maps an array to a cell of coefficient arrays
%   shaped as COEFFICIENTS, ADJOINT is its transpose. The iteration stops
%   when the gradient W'(c - W x) has fallen to TOLERANCE times W'c, or after
%   MAXITERATIONS steps. INFO holds the iterations taken, that relative
%   residual, and the relative distance norm(W x - c) / norm(c) at the end.
%   Without INFO the last iteration skips the residual and the transposed
%   cascade that only the report needs.
%
%   This is CGLS: the residual r = c - W x is updated alongside x rather
%   than formed as W'W x, which keeps the rounding of the normal equations
%   out of the iteration.
  residual = minus_cells(coefficients, forward(x));
  gradient = adjoint(residual{:});
  if tolerance > 0 || nargout > 1
    reference = norm_of(adjoint(coefficients{:}));
  else
    reference = 1;  % no test needs it: a fixed number of iterations
  end
  if reference == 0
    reference = 1;
  end
  gamma = sum(gradient(:) .^ 2);
  direction = gradient;
  iterations = 0;
  while sqrt(gamma) > tolerance * reference && iterations < maxIterations
    image = forward(direction);
    alpha = gamma / dot_cells(image, image);
    if ~isfinite(alpha)
      break;
    end
    x = x + alpha * direction;
    iterations = iterations + 1;
    if iterations >= maxIterations && nargout < 2
      break;  % the last residual and gradient would only serve INFO
    end
    for k = 1:numel(residual)
      residual{k} = residual{k} - alpha * image{k};
    end
    gradient = adjoint(residual{:});
    next = sum(gradient(:) .^ 2);
    direction = gradient + (next / gamma) * direction;
    gamma = next;
  end
  total = sqrt(dot_cells(coefficients, coefficients));
  info = struct('Iterations', iterations, 'RelativeResidual', sqrt(gamma) / reference, ...
                'RelativeDistance', sqrt(dot_cells(residual, residual)) / max(total, realmin));
end

function c = minus_cells(a, b)
  c = a;
  for k = 1:numel(a)
    c{k} = a{k} - b{k};
  end
end

function s = dot_cells(a, b)
  s = 0;
  for k = 1:numel(a)
    s = s + sum(a{k}(:) .* b{k}(:));
  end
end

function n = norm_of(x)
  n = sqrt(sum(x(:) .^ 2));
end
