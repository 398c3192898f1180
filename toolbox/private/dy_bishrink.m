% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function shrunk = dy_bishrink(child, parent, childNoise, parentNoise, window, constant)
%DY_BISHRINK  Bivariate shrinkage of Sendur and Selesnick.
%   SHRUNK = DY_BISHRINK(CHILD, PARENT, CHILDNOISE, PARENTNOISE, WINDOW,
%   CONSTANT) shrinks the detail coefficients CHILD, given the coefficients
%   PARENT of the same orientation at the next coarser scale, aligned with
%   them, and the standard deviations CHILDNOISE and PARENTNOISE of the
%   noise in each. In units of the noise, with c = CHILD/CHILDNOISE and
%   p = PARENT/PARENTNOISE, SHRUNK = CHILD * max(1 - (CONSTANT/s) / R, 0),
%   where R = sqrt(c.^2 + p.^2) and s is the local standard deviation of the
%   signal in c, sqrt(max(m - 1, 0)) from the mean m of c.^2 over a
%   WINDOW-by-WINDOW box (WINDOW samples along a row vector). PARENT = 0
%   gives soft thresholding with the local threshold CONSTANT/s.
%
%   CONSTANT = sqrt(3) is the MAP estimate under the bivariate Laplacian
%   prior of child and parent; sqrt(2) that of one Laplacian coefficient.
%   Near the borders the mean is taken over the part of the box inside.
%   Where c and p are both 0 the factor is max(1 - Inf, 0) = 0.
%
%   Memory: one array of CHILD's size, which holds c.^2, then its box sums
%   along the rows, and is overwritten by SHRUNK block by block down the
%   columns; every other temporary is of one block (about 2^18 elements).
%   The box sums are running sums (cumsum) differenced, along each axis in
%   its turn, so the cost does not depend on WINDOW.
  [M, N] = size(child);
  half = (window - 1) / 2;
  shrunk = zeros(M, N);
  if M * N == 0
    return;
  end
  % c.^2, then its sums over the window along the rows, a block of rows at
  % a time (a row's running sum needs the whole row).
  rowBlock = max(1, floor(2^18 / N));
  for first = 1:rowBlock:M
    r = first:min(first + rowBlock - 1, M);
    shrunk(r, :) = box_sum((child(r, :) * (1 / childNoise)) .^ 2, half, 2);
  end
  % Down the columns, a block of columns at a time: the sums over the window,
  % the mean over the part of the box inside, the threshold and the shrunk
  % coefficients.
  countDown = window_count(M, half).';
  countAlong = window_count(N, half);
  columnBlock = max(1, floor(2^18 / M));
  for first = 1:columnBlock:N
    c = first:min(first + columnBlock - 1, N);
    average = box_sum(shrunk(:, c), half, 1) ./ (countDown * countAlong(c));
    threshold = constant ./ sqrt(max(average - 1, 1e-6));
    average = [];
    if isscalar(parent)
      p = parent;
    else
      p = parent(:, c);
    end
    modulus = sqrt((child(:, c) * (1 / childNoise)) .^ 2 + (p * (1 / parentNoise)) .^ 2);
    shrunk(:, c) = child(:, c) .* max(1 - threshold ./ modulus, 0);
  end
end

function S = box_sum(A, half, dim)
% The sums over the window along the dimension DIM.
  N = size(A, dim);
  C = cumsum(A, dim);
  if N >= 2 * half + 2
    % The windows that reach the first element, those inside, those that
    % reach the last; each a whole run.
    if dim == 2
      S = [C(:, half+1:2*half+1), C(:, 2*half+2:N) - C(:, 1:N-2*half-1), C(:, N) - C(:, N-2*half:N-half-1)];
    else
      S = [C(half+1:2*half+1, :); C(2*half+2:N, :) - C(1:N-2*half-1, :); C(N, :) - C(N-2*half:N-half-1, :)];
    end
    return;
  end
  last = min((1:N) + half, N);
  first = (1:N) - half - 1;   % the window runs over first+1 .. last
  inside = first >= 1;
  if dim == 2
    S = C(:, last);
    S(:, inside) = S(:, inside) - C(:, first(inside));
  else
    S = C(last, :);
    S(inside, :) = S(inside, :) - C(first(inside), :);
  end
end

function count = window_count(N, half)
  count = min((1:N) + half, N) - max((1:N) - half - 1, 0);
end
