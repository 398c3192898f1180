% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function name = dy_abs_name(name)
%DY_ABS_NAME  NAME from the root: the current folder and NAME as given (no
%   '..' folded, no '~' expanded), so that no library takes it for a URL
%   (netCDF reads 'scheme://...' over the network) or a format prefix, and
%   no search path is tried.
  if ~isempty(name) && name(1) ~= '/' && ~(ispc() && numel(name) > 1 && name(2) == ':')
    name = [pwd() '/' name];
  end
end
