% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function shrunk = dy_bishrink3(child, parent, childNoise, parentNoise, window, constant)
%DY_BISHRINK3  Bivariate shrinkage of Sendur and Selesnick on a volume.
%   SHRUNK = DY_BISHRINK3(CHILD, PARENT, CHILDNOISE, PARENTNOISE, WINDOW,
%   CONSTANT) is DY_BISHRINK's rule on M-by-N-by-P arrays: in units of the
%   noise, c = CHILD/CHILDNOISE and p = PARENT/PARENTNOISE (PARENT aligned
%   with CHILD, or 0), SHRUNK = CHILD * max(1 - (CONSTANT/s) / R, 0) with
%   R = sqrt(c.^2 + p.^2) and s = sqrt(max(m - 1, 0)) from the mean m of
%   c.^2 over a WINDOW-by-WINDOW-by-WINDOW box, the neighbours in 3-D; near
%   the borders the mean is over the part of the box inside. The box sums
%   are running sums differenced along each dimension in turn.
  half = (window - 1) / 2;
  if isempty(child)
    shrunk = zeros(size(child));
    return;
  end
  energy = (child * (1 / childNoise)) .^ 2;
  counts = 1;
  for dim = 1:3
    energy = box_sum(energy, half, dim);
    shape = ones(1, 3);
    shape(dim) = size(child, dim);
    counts = counts .* reshape(window_count(size(child, dim), half), shape);
  end
  threshold = constant ./ sqrt(max(energy ./ counts - 1, 1e-6));
  energy = [];
  modulus = sqrt((child * (1 / childNoise)) .^ 2 + (parent * (1 / parentNoise)) .^ 2);
  shrunk = child .* max(1 - threshold ./ modulus, 0);
end

function S = box_sum(A, half, dim)
% The sums over the window along the dimension DIM.
  N = size(A, dim);
  C = cumsum(A, dim);
  last = min((1:N) + half, N);
  first = (1:N) - half - 1;   % the window runs over first+1 .. last
  index = repmat({':'}, 1, 3);
  index{dim} = last;
  S = C(index{:});
  inside = find(first >= 1);
  if ~isempty(inside)
    index{dim} = inside;
    lower = index;
    lower{dim} = first(inside);
    S(index{:}) = S(index{:}) - C(lower{:});
  end
end

function count = window_count(N, half)
  count = min((1:N) + half, N) - max((1:N) - half - 1, 0);
end
