% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = dy_tiled_cascade2(X, J, tileSize, workers, quiet, caller, ...
                                                                          timeout)
%DY_TILED_CASCADE2  The forward cascade of DYCASCADE2, tile by tile.
%   Each tile is served by DYTILE2 from the window of X that its samples
%   depend on, bit for bit the single call. With WORKERS 0 every tile reads
%   X in place; otherwise each job carries its own window of X to a worker
%   and its planes back (see DY_RUN_BATCH).
  [M, N] = size(X);
  wantLowpasses = nargout > 3;
  nout = 3 + wantLowpasses;
  LOWPASS = zeros(M, N);
  HOR_DETAIL = zeros(M, N, J);
  VER_DETAIL = zeros(M, N, J);
  if wantLowpasses
    LOWPASSES = zeros(M, N, J);
  end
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
    data = cell(1, numel(jobs));
    origins = cell(1, numel(jobs));
    for i = 1:numel(jobs)
      if inPlace
        data{i} = X;
        origins{i} = [1 1];
      else
        w = dytile2(J, tiles(jobs(i), :), [M N]);
        data{i} = X(w(1):w(2), w(3):w(4));
        origins{i} = w([1 3]);
      end
    end
    args = {data, repmat({J}, 1, numel(jobs)), num2cell(tiles(jobs, :), 2)', repmat({[M N]}, 1, numel(jobs)), origins};
    labels = arrayfun(@(k) dy_tile_label(tiles, k), jobs, 'UniformOutput', false);
    % An anonymous function, not @dytile2: Octave 7.3 ends with a segmentation
    % fault at exit after parcellfun was handed a handle to a MEX file itself.
    outputs = dy_run_batch(caller, @(d, j, t, s, o) dytile2(d, j, t, s, o), nout, args, labels, workers, timeout);
    for i = 1:numel(jobs)
      t = tiles(jobs(i), :);
      rows = t(1):t(2);
      columns = t(3):t(4);
      shape = [numel(rows), numel(columns), J];
      LOWPASS(rows, columns) = outputs{i, 1};
      HOR_DETAIL(rows, columns, :) = reshape(outputs{i, 2}, shape);
      VER_DETAIL(rows, columns, :) = reshape(outputs{i, 3}, shape);
      if wantLowpasses
        LOWPASSES(rows, columns, :) = reshape(outputs{i, 4}, shape);
      end
    end
    progress = dy_progress(progress, jobs(end));
  end
  dy_progress(progress, 'finish');
end
