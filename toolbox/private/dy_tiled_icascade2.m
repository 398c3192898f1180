% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function ARRAY_OUT = dy_tiled_icascade2(LOWPASS, HOR_DETAIL, VER_DETAIL, tileSize, workers, quiet, caller, method, ...
                                        timeout)
%DY_TILED_ICASCADE2  An inverse cascade tile by tile, bit for bit the single
%   call: METHOD 'published' (the chain of DYINV2, default) with DYITILE2,
%   'exact' (the chain of DYREC2) with DYRECTILE2. Each tile's window of the
%   planes comes from the plug-in's window form.
  if nargin < 8
    method = 'published';
  end
  % Anonymous functions, not @dyitile2 (see dy_tiled_cascade2).
  if strcmp(method, 'exact')
    window = @(j, t, s) dyrectile2(j, t, s);
    serve = @(l, h, v, t, s, o) dyrectile2(l, h, v, t, s, o);
  else
    window = @(j, t, s) dyitile2(j, t, s);
    serve = @(l, h, v, t, s, o) dyitile2(l, h, v, t, s, o);
  end
  [M, N] = size(LOWPASS);
  J = size(HOR_DETAIL, 3);
  ARRAY_OUT = zeros(M, N);
  if M == 0 || N == 0
    return;
  end
  tiles = dy_tile_grid([M N], tileSize);
  count = size(tiles, 1);
  inPlace = isnumeric(workers) && workers == 0;
  batch = dy_batch_size(workers, count);
  progress = dy_progress(caller, count, 'tiles', quiet);
  for first = 1:batch:count
    jobs = first:min(first + batch - 1, count);
    n = numel(jobs);
    [lowpass, hor, ver, origins] = deal(cell(1, n));
    for i = 1:n
      if inPlace
        [lowpass{i}, hor{i}, ver{i}] = deal(LOWPASS, HOR_DETAIL, VER_DETAIL);
        origins{i} = [1 1];
      else
        w = window(J, tiles(jobs(i), :), [M N]);
        lowpass{i} = LOWPASS(w(1):w(2), w(3):w(4));
        hor{i} = HOR_DETAIL(w(1):w(2), w(3):w(4), :);
        ver{i} = VER_DETAIL(w(1):w(2), w(3):w(4), :);
        origins{i} = w([1 3]);
      end
    end
    args = {lowpass, hor, ver, num2cell(tiles(jobs, :), 2)', repmat({[M N]}, 1, n), origins};
    labels = arrayfun(@(k) dy_tile_label(tiles, k), jobs, 'UniformOutput', false);
    outputs = dy_run_batch(caller, serve, 1, args, labels, workers, timeout);
    for i = 1:n
      t = tiles(jobs(i), :);
      ARRAY_OUT(t(1):t(2), t(3):t(4)) = outputs{i, 1};
    end
    progress = dy_progress(progress, jobs(end));
  end
  dy_progress(progress, 'finish');
end
