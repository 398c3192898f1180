% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function batch = dy_batch_size(workers, count)
%DY_BATCH_SIZE  Jobs per call of the parallel engine for COUNT tiles: one
%   when WORKERS is 0 (every tile in place), otherwise four per worker, so
%   that the progress line moves and a failure names few tiles, while every
%   worker has work queued; at least one and at most COUNT.
  if isnumeric(workers) && workers == 0
    batch = 1;
  elseif isa(workers, 'pconnections')
    batch = 4 * numel(workers);
  else
    batch = 4 * workers;
  end
  batch = max(1, min(batch, count));
end
