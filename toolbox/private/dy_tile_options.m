% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [tileSize, workers, quiet, tiled, timeout] = dy_tile_options(caller, args, reason)
%DY_TILE_OPTIONS  The options of the tiled cascades: 'TileSize' [TM TN]
%   (default [1024 1024] when only 'Workers' is given), 'Workers' (see
%   DY_CHECK_WORKERS) and 'Quiet' (no progress line: true or false, or a
%   real number other than NaN) and 'Timeout' (seconds a batch of tiles on
%   local worker processes may take, > 0, Inf for no bound; default 3600).
%   TILED is true when 'TileSize' or 'Workers'
%   was given: the caller then works tile by tile. The caller has checked
%   the names in ARGS (DY_CHECK_OPTION_NAMES). Errors in ARGS, in
%   'TileSize' and in 'Quiet' carry CALLER:REASON (default 'badInput').
  if nargin < 3
    reason = 'badInput';
  end
  if isempty(args)
    % No option: the defaults, without the parser, whose set-up costs more
    % than a cascade of a small image.
    tileSize = [1024 1024];
    workers = 0;
    quiet = false;
    tiled = false;
    timeout = 3600;
    return;
  end
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('TileSize', [1024 1024]);
  parser.addParameter('Workers', 0);
  parser.addParameter('Quiet', false);
  parser.addParameter('Timeout', 3600);
  try
    parser.parse(args{:});
  catch err
    error([caller ':' reason], '%s', err.message);
  end
  tileSize = dy_check_tile_size(caller, parser.Results.TileSize, reason);
  workers = dy_check_workers(caller, parser.Results.Workers);
  quiet = parser.Results.Quiet;
  if ~((islogical(quiet) || isnumeric(quiet)) && isscalar(quiet) && isreal(quiet) && ~issparse(quiet) && ...
       ~isnan(quiet))
    error([caller ':' reason], '%s: ''Quiet'' must be true or false, not %s', caller, dy_describe_value(quiet));
  end
  quiet = logical(quiet);
  timeout = parser.Results.Timeout;
  if ~(isnumeric(timeout) && isscalar(timeout) && isreal(timeout) && ~issparse(timeout) && timeout > 0)
    error([caller ':' reason], '%s: ''Timeout'' must be a number of seconds > 0, Inf for no bound, not %s', caller, ...
          dy_describe_value(timeout));
  end
  timeout = double(timeout);
  tiled = ~all(ismember({'TileSize', 'Workers'}, parser.UsingDefaults));
end
