% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function fixed_costs(toolbox)
%FIXED_COSTS  The costs that threads cannot hide, on one thread: dyinv1
%   beside dyfwd1 at 2^22 samples (medians of 15 interleaved calls), and
%   the cascades of a 16x16 image and a 16-sample signal (mean of 2000
%   calls each), in ms.
  addpath(toolbox);
  saved = getenv('DY_NUM_THREADS');
  restore = onCleanup(@() setenv('DY_NUM_THREADS', saved));
  setenv('DY_NUM_THREADS', '1');
  x = rand(1, 2^22);
  [l, d] = dyfwd1(x, 1);
  n = 15;
  forward = zeros(n, 1);
  inverse = zeros(n, 1);
  for k = 1:n + 1
    t = tic;
    [p, q] = dyfwd1(x, 1);
    e1 = toc(t);
    clear p q;
    t = tic;
    y = dyinv1(l, d, 1);
    e2 = toc(t);
    clear y;
    if k > 1
      forward(k - 1) = e1;
      inverse(k - 1) = e2;
    end
  end
  printf('dyfwd1 2^22: %.2f ms, dyinv1 2^22: %.2f ms (%.2f times)\n', 1e3 * median(forward), ...
         1e3 * median(inverse), median(inverse) / median(forward));
  X = rand(16);
  s = rand(1, 16);
  [L, H, V] = dycascade2(X, 5);
  [l1, d1] = dycascade1(s, 3);
  calls = {'dycascade2(X, 5), 16x16', @() dycascade2(X, 5); 'dyicascade2, 5 scales, 16x16', @() dyicascade2(L, H, V)
           'dycascade1(x, 3), 16 samples', @() dycascade1(s, 3); 'dyicascade1, 3 scales, 16 samples', ...
           @() dyicascade1(l1, d1)};
  for k = 1:size(calls, 1)
    fn = calls{k, 2};
    for w = 1:50
      fn();
    end
    t = tic;
    for r = 1:2000
      fn();
    end
    printf('%s: %.3f ms\n', calls{k, 1}, toc(t) / 2);
  end
end
