function [tileSize, workers, quiet] = dy_tile_options(caller, args)
%DY_TILE_OPTIONS  The options of the tiled cascades: 'TileSize' [TM TN]
%   (default [1024 1024] when only 'Workers' is given), 'Workers' (see
%   DY_CHECK_WORKERS) and 'Quiet' (no progress line).
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('TileSize', [1024 1024]);
  parser.addParameter('Workers', 0);
  parser.addParameter('Quiet', false, @(v) (islogical(v) || isnumeric(v)) && isscalar(v));
  try
    parser.parse(args{:});
  catch err
    error([caller ':badInput'], '%s', err.message);
  end
  tileSize = dy_check_tile_size(caller, parser.Results.TileSize);
  workers = dy_check_workers(caller, parser.Results.Workers);
  quiet = logical(parser.Results.Quiet);
end
