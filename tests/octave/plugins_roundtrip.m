% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_roundtrip(ctx) %#ok<INUSD>
% dyfwd2 then dyinv2 at the same scale gives X back within 4e-5 * max|X| at
% every (r, c) with 3*2^j <= r < M - 2*2^j and 3*2^j <= c < N - 2*2^j
% (from 0), whatever the size of the region around it; dyfwd1 then dyinv1
% the same along a signal.
  cases = {
    % size        scales
    [16 16],      0
    [40 52],      0:2
    [64 64],      0:3
    [121 97],     [1 3]
    [200 180],    4
  };
  seed = 500;
  for c = 1:size(cases, 1)
    [M, N] = deal(cases{c, 1}(1), cases{c, 1}(2));
    for j = cases{c, 2}
      seed = seed + 1;
      X = sample_matrix(M, N, seed, 'finite') * 10 .^ mod(seed, 7);
      [L, H, V] = dyfwd2(X, j);
      Y = dyinv2(L, H, V, j);
      d = 2 ^ j;
      rows = 3 * d + 1:M - 2 * d;
      columns = 3 * d + 1:N - 2 * d;
      err = abs(Y(rows, columns) - X(rows, columns));
      bound = 4e-5 * max(abs(X(:)));
      [worst, at] = max(err(:));
      [r, q] = ind2sub(size(err), at);
      check_true(~isempty(err) && worst <= bound, ...
                 'round trip of %dx%d at scale %d: error %.3g at (%d, %d) (from 0) over the bound %.3g', ...
                 M, N, j, worst, rows(r) - 1, columns(q) - 1, bound);
    end
  end

  for j = 0:5
    d = 2 ^ j;
    for N = [6 * d, 9 * d + 3]
      seed = seed + 1;
      randn('state', seed);
      x = cumsum(randn(1, N)) + 20 * (mod(0:N - 1, 7) < 3);
      [L, D] = dyfwd1(x, j);
      y = dyinv1(L, D, j);
      k = 3 * d + 1:N - 2 * d;
      worst = max(abs(y(k) - x(k)));
      check_true(~isempty(k) && worst <= 4e-5 * max(abs(x)), 'round trip of 1x%d at scale %d: error %.3g', N, j, worst);
    end
  end
end
