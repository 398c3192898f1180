% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, SIGMA] = denoise_route_reference(caller, route, X, args, largest, window)
%DENOISE_ROUTE_REFERENCE  What the M-file route ROUTE of CALLER (dydenoise1
%   or dydenoise2) gives for X: the options parsed as the public function
%   parses them, the work in units, the route's own function. The suites
%   that call it put the toolbox's private folder on the path.
  if strcmp(caller, 'dydenoise1')
    [x, form] = dy_read_signal(caller, 'X', X);
    options = dy_denoise_options(caller, numel(x), args, largest);
  else
    [x, form] = dy_read_image(caller, 'X', X);
    options = dy_denoise_options(caller, min(size(x, 1), size(x, 2)), args, largest);
  end
  if ~isempty(options.Window)
    window = options.Window;
  end
  [Y, SIGMA] = dy_denoise_unit(route, x, options, window);
  Y = dy_give_back(Y, form);
end
