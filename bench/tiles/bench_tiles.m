% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function bench_tiles(n, J)
%BENCH_TILES  The tiles of one n-by-n matrix in memory through
%   dycascade2(X, J, 'TileSize', ...): the single call, the tiles in this
%   process (Workers 0) and on 1, 2, 4, 8 local workers; beside each, the
%   cost of passing the same tiles to the workers and their planes back
%   alone (a job that returns zeros of the planes' sizes).
  pkg load parallel
  rand('state', 8192);
  X = rand(n);
  tileSize = [2048 2048];
  tic;
  [L, H, V] = dycascade2(X, J);
  single = toc;
  clear L H V
  printf('single call dycascade2(X, %d): %.2f s\n', J, single);
  printf('| tile size | workers | seconds | over the single call | speedup over Workers 0 | passing alone, s |\n');
  printf('|---|---|---|---|---|---|\n');
  base = NaN;
  for workers = [0 1 2 4 8]
    tic;
    [L, H, V] = dycascade2(X, J, 'TileSize', tileSize, 'Workers', workers, 'Quiet', true);
    seconds = toc;
    clear L H V
    if workers == 0
      base = seconds;
      passing = NaN;
    else
      passing = passing_cost(X, J, tileSize, workers);
    end
    printf('| %dx%d | %d | %.2f | %.2f | %.2f | %.2f |\n', tileSize, workers, seconds, seconds / single, ...
           base / seconds, passing);
  end
end

% The same blocks sent to the workers and planes of the same sizes back,
% batch by batch as the tiled route does, with no computing.
function seconds = passing_cost(X, J, tileSize, workers)
  [M, N] = size(X);
  count = ceil(M / tileSize(1)) * ceil(N / tileSize(2));
  batch = 4 * workers;
  tic;
  k = 0;
  for first = 1:batch:count
    jobs = first:min(first + batch - 1, count);
    blocks = cell(1, numel(jobs));
    for i = 1:numel(jobs)
      k = jobs(i) - 1;
      r0 = mod(k, ceil(M / tileSize(1))) * tileSize(1) + 1;
      c0 = floor(k / ceil(M / tileSize(1))) * tileSize(2) + 1;
      w = dytile2(J, [r0, min(M, r0 + tileSize(1) - 1), c0, min(N, c0 + tileSize(2) - 1)], [M N]);
      blocks{i} = X(w(1):w(2), w(3):w(4));
    end
    shapes = repmat({tileSize}, 1, numel(jobs));
    [a, b, c] = parcellfun(workers, @(d, s) deal(zeros(s), zeros(s(1), s(2) * J), zeros(s(1), s(2) * J)), ...
                           blocks, shapes, 'UniformOutput', false, 'VerboseLevel', 0);
  end
  seconds = toc;
end
