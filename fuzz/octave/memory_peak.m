% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function memory_peak(toolbox, plugin, M, N, withNaN)
%MEMORY_PEAK  Calls PLUGIN (dyfwd2 or dyinv2, from TOOLBOX) once at SCALE 3
%   on M x N matrices of random values, with one NaN in the middle of the
%   first when WITHNAN is true, and prints this process's peak virtual and
%   resident memory in kB: "peak VIRTUAL RESIDENT". Run in an Octave of its
%   own, so that the peaks are those of the call.
  addpath(toolbox, '-begin');
  X = rand(M, N);
  if withNaN
    X(floor(M / 2) + 1, floor(N / 2) + 1) = NaN;
  end
  switch plugin
    case 'dyfwd2'
      [L, H, V] = dyfwd2(X, 3);
    case 'dyinv2'
      Y = dyinv2(X, rand(M, N), rand(M, N), 3);
    otherwise
      error('memory_peak:badPlugin', 'memory_peak knows no plug-in %s', plugin);
  end
  status = fileread('/proc/self/status');
  virtual = regexp(status, 'VmPeak:\s*(\d+)', 'tokens', 'once');
  resident = regexp(status, 'VmHWM:\s*(\d+)', 'tokens', 'once');
  printf('peak %s %s\n', virtual{1}, resident{1});
end
