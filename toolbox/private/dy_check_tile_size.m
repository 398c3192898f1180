function tileSize = dy_check_tile_size(caller, tileSize)
%DY_CHECK_TILE_SIZE  The 'TileSize' option: [TM TN], whole numbers >= 1.
  if ~isnumeric(tileSize) || ~isreal(tileSize) || numel(tileSize) ~= 2 || any(~isfinite(tileSize(:))) || ...
     any(tileSize(:) < 1) || any(tileSize(:) ~= fix(tileSize(:)))
    error([caller ':badInput'], '%s requires ''TileSize'' as [TM TN], whole numbers >= 1', caller);
  end
  tileSize = double(tileSize(:)');
end
