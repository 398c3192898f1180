% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function tiles = dy_tile_grid(imageSize, tileSize)
%DY_TILE_GRID  Tiles of at most tileSize covering an image, one row each.
%   TILES = DY_TILE_GRID([M N], [TM TN]) gives [firstRow lastRow firstColumn
%   lastColumn] per tile, counted from 1, down the tile columns in turn
%   (the order of the elements of a column-major array).
  rowStarts = 1:tileSize(1):imageSize(1);
  columnStarts = 1:tileSize(2):imageSize(2);
  [r, c] = ndgrid(rowStarts, columnStarts);
  r = r(:);
  c = c(:);
  tiles = [r, min(r + tileSize(1) - 1, imageSize(1)), c, min(c + tileSize(2) - 1, imageSize(2))];
end
