% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function kb = resident_kb()
%RESIDENT_KB  The resident memory of this process now, in kB (VmRSS).
  status = fileread('/proc/self/status');
  token = regexp(status, 'VmRSS:\s*(\d+)', 'tokens', 'once');
  kb = str2double(token{1});
end
