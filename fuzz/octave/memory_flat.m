% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function grown = memory_flat(toolbox, calls, allowedKb)
%MEMORY_FLAT  Makes CALLS calls of the plug-ins in TOOLBOX, failing and
%   succeeding ones in turn (PLUGIN_CALL_CASES), after a warm-up of as many
%   calls as there are cases times 40, and returns how much the resident
%   memory of this process grew over them, in kB. An error when that is
%   more than ALLOWEDKB. The inputs are large enough (signals of 4000
%   samples, 64 x 64 matrices) that a working array or row table kept by any
%   one case would grow it by megabytes.
  addpath(toolbox, '-begin');
  cases = plugin_call_cases(4000, 64);
  for k = 1:40 * numel(cases)
    run_plugin_case(cases{mod(k - 1, numel(cases)) + 1});
  end
  before = resident_kb();
  for k = 1:calls
    run_plugin_case(cases{mod(k - 1, numel(cases)) + 1});
  end
  after = resident_kb();
  grown = after - before;
  printf('%d calls (%d cases, %d of them failing): resident memory %d kB before, %d kB after, grown %d kB\n', ...
         calls, numel(cases), sum(cellfun(@(c) c.fails, cases)), before, after, grown);
  if grown > allowedKb
    error('memory_flat:grown', 'resident memory grew by %d kB over %d calls (allowed: %d kB)', ...
          grown, calls, allowedKb);
  end
end
