% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function workers = dy_check_workers(caller, workers)
%DY_CHECK_WORKERS  The 'Workers' option: 0 (this process), a number of local
%   worker processes (Octave's parallel package, parcellfun), or the
%   connections that pconnect returns (its cluster mode, netcellfun). A
%   number of local processes above the cores of this machine (nproc) is
%   cut to that number: more processes than cores only share them.
  if isa(workers, 'pconnections')
    return;
  end
  if ~isnumeric(workers) || issparse(workers) || ~isscalar(workers) || ~isreal(workers) || ~isfinite(workers) || ...
     workers < 0 || workers ~= fix(workers)
    error([caller ':badWorkers'], ['%s requires ''Workers'' as a whole number >= 0 or the connections ' ...
                                   'that pconnect returns'], caller);
  end
  workers = double(workers);
  if workers > 0
    if dy_is_octave()
      cores = nproc();
    else
      cores = feature('numcores');
    end
    workers = min(workers, max(1, cores));
  end
  if workers > 0 && dy_is_octave() && isempty(which('parcellfun'))
    try
      pkg('load', 'parallel');
    catch
      error([caller ':noParallel'], ['%s needs Octave''s parallel package for ''Workers'' > 0 ' ...
                                     '(Debian: apt-get install octave-parallel)'], caller);
    end
  end
end
