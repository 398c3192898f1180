% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function x = dy_cgls_scales2(X, J, gains, window, iterations)
%DY_CGLS_SCALES2  DYDENOISE2's 'lsq': the exact inverse of the shrunk
%   coefficients c of X (DY_SHRUNK_SCALES2 with GAINS and WINDOW), then
%   ITERATIONS steps of conjugate gradients from there towards the matrix
%   whose cascade (DYCASCADE2, J scales) is nearest to c in the sum of
%   squares. The same steps, to the bit, as DY_CGLS with the forward
%   cascade, its transpose, TOLERANCE 0 and no INFO, with fewer arrays: the
%   cascades are taken scale by scale, the image W p of each direction is
%   formed again where it is needed rather than held, and for one step
%   neither c nor the residual is ever held whole (the gradient
%   W'(c - W x) comes scale by scale from DY_SHRUNK_SCALES2, which shrinks
%   the scales a second time for it). Sums of squares over the planes of
%   all the scales run on as one sum, as over the stacked planes.
  if iterations == 1
    x = dy_shrunk_scales2(X, J, gains, window);
    gradient = dy_shrunk_scales2(X, J, gains, window, x);
    gamma = sum(gradient(:) .^ 2);
    if sqrt(gamma) > 0
      alpha = gamma / squares_of_cascade(gradient, J);
      if isfinite(alpha)
        x = x + alpha * gradient;
      end
    end
    return;
  end
  % The residual c - W x in place of the coefficients, each plane taken
  % out of its cell so that the difference is formed in place.
  [x, low, hor, ver] = dy_shrunk_scales2(X, J, gains, window);
  L = x;
  for j = 0:J-1
    [L, H, V] = dyfwd2(L, j);
    A = hor{j+1};
    hor{j+1} = [];
    A -= H;
    hor{j+1} = A;
    A = ver{j+1};
    ver{j+1} = [];
    A -= V;
    ver{j+1} = A;
    [A, H, V] = deal([]);
  end
  low -= L;
  L = [];
  gradient = adjoint(low, hor, ver);
  gamma = sum(gradient(:) .^ 2);
  direction = gradient;
  gradient = [];
  done = 0;
  while sqrt(gamma) > 0 && done < iterations
    alpha = gamma / squares_of_cascade(direction, J);
    if ~isfinite(alpha)
      break;
    end
    x = x + alpha * direction;
    done = done + 1;
    if done >= iterations
      break;  % the last residual and gradient would serve nothing
    end
    L = direction;
    for j = 0:J-1
      [L, H, V] = dyfwd2(L, j);
      A = hor{j+1};
      hor{j+1} = [];
      A -= alpha * H;
      hor{j+1} = A;
      A = ver{j+1};
      ver{j+1} = [];
      A -= alpha * V;
      ver{j+1} = A;
      [A, H, V] = deal([]);
    end
    low -= alpha * L;
    L = [];
    gradient = adjoint(low, hor, ver);
    next = sum(gradient(:) .^ 2);
    direction = gradient + (next / gamma) * direction;
    gradient = [];
    gamma = next;
  end
end

function X = adjoint(low, hor, ver)
  X = low;
  for j = numel(hor)-1:-1:0
    X = dy_cascade_adjoint_step2(X, hor{j+1}, ver{j+1}, j);
  end
end

function s = squares_of_cascade(X, J)
% The sum of squares of the cascade of X: its LOWPASS, then the HOR_DETAIL
% planes of every scale as one run, then the VER_DETAIL planes; each run
% is carried from one plane into the first product of the next.
  [runH, runV] = deal(0);
  L = X;
  for j = 0:J-1
    [L, H, V] = dyfwd2(L, j);
    runH = carried_sum(H, runH);
    H = [];
    runV = carried_sum(V, runV);
    V = [];
  end
  s = sum(L(:) .* L(:));
  s = s + runH;
  s = s + runV;
end

function s = carried_sum(A, s)
  p = A(:) .* A(:);
  p(1) = p(1) + s;
  s = sum(p);
end
