% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function label = dy_tile_label(tiles, k)
%DY_TILE_LABEL  How an error names tile k of TILES.
  t = tiles(k, :);
  label = sprintf('tile %d of %d (rows %d-%d, columns %d-%d)', k, size(tiles, 1), t(1), t(2), t(3), t(4));
end
