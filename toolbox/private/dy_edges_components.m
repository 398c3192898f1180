% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function label = dy_edges_components(mask)
% Labels of the 8-connected components of a logical matrix: label(p) is the
% number of the component of pixel p (0 off the mask).
  [M, N] = size(mask);
  idx = find(mask);
  label = zeros(M, N);
  if isempty(idx), return; end
  pos = zeros(M, N);
  pos(idx) = 1:numel(idx);
  [r, c] = ind2sub([M N], idx);
  I = []; K = [];
  for off = [0 1; 1 -1; 1 0; 1 1]'
    rr = r + off(2); cc = c + off(1);
    ok = rr >= 1 & rr <= M & cc >= 1 & cc <= N;
    q = zeros(size(rr));
    q(ok) = pos(rr(ok) + (cc(ok) - 1) * M);
    ok = q > 0;
    I = [I; find(ok)]; K = [K; q(ok)];
  end
  n = numel(idx);
  A = sparse([I; K; (1:n)'], [K; I; (1:n)'], 1, n, n);
  [p, ~, rb] = dmperm(A);
  start = zeros(n, 1);
  start(rb(1:end-1)) = 1;
  comp = zeros(n, 1);
  comp(p) = cumsum(start);
  label(idx) = comp;
end
