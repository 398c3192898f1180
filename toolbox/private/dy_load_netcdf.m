% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_load_netcdf(caller)
%DY_LOAD_NETCDF  Makes ncread and ncwrite available (under Octave, the
%   netcdf package; MATLAB has them built in).
  if exist('ncwrite') == 0 && dy_is_octave()
    try
      pkg('load', 'netcdf');
    catch
    end
  end
  if exist('ncwrite') == 0
    error([caller ':noNetcdf'], ['%s needs ncread and ncwrite: under Octave the netcdf package ' ...
                                 '(Debian: apt-get install octave-netcdf)'], caller);
  end
end
