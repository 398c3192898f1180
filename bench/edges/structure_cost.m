% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function structure_cost(reps)
% What asking dyedges2 for its structure S costs beside the edge map E
% alone, at one and at 8 threads: a 2048x2048 blurred rectangle in noise,
% medians of REPS (default 5) interleaved calls.
  if nargin < 1
    reps = 5;
  end
  rand('state', 1);
  randn('state', 1);
  X = zeros(2048);
  X(500:1500, 400:1600) = 1;
  X = conv2(X, ones(3) / 9, 'same') + 0.05 * randn(2048);
  saved = dythreads();
  restore = onCleanup(@() dythreads(saved));
  for count = [1 8]
    dythreads(count);
    tE = zeros(1, reps);
    tS = tE;
    for k = 1:reps
      tic;  E = dyedges2(X);  tE(k) = toc;
      tic;  [E2, S] = dyedges2(X);  tS(k) = toc;
    end
    printf('%d threads: E %.0f ms, [E, S] %.0f ms, ratio %.2f\n', count, 1000 * median(tE), 1000 * median(tS), ...
           median(tS) / median(tE));
  end
end
