% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function tileSize = dy_check_tile_size(caller, tileSize, reason)
%DY_CHECK_TILE_SIZE  The 'TileSize' option: [TM TN], whole numbers >= 1, full.
%   A refusal carries CALLER:REASON (default 'badInput').
  if nargin < 3
    reason = 'badInput';
  end
  if ~isnumeric(tileSize) || issparse(tileSize) || ~isreal(tileSize) || numel(tileSize) ~= 2 || any(~isfinite(tileSize(:))) || ...
     any(tileSize(:) < 1) || any(tileSize(:) ~= fix(tileSize(:)))
    error([caller ':' reason], '%s requires ''TileSize'' as [TM TN], whole numbers >= 1', caller);
  end
  tileSize = double(tileSize(:)');
end
