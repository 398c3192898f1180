% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function grown = memory_failing(toolbox, calls, allowedKb)
%MEMORY_FAILING  Makes CALLS failing calls of the compiled entry points in
%   TOOLBOX, every refused call of the hostile-input table in turn
%   (HOSTILE_ENTRY_POINTS and HOSTILE_CASES, beside the Octave suite in
%   tests/octave, which must be on the path), after a warm-up of twice as
%   many, and returns how much the resident memory of this process grew
%   over them, in kB. An error when that is more than ALLOWEDKB, or when a
%   call that failed in the warm-up is served. Octave's own heap still grows
%   by about 190 kB over the first 10^4 calls measured this way (and by
%   about 10 kB over the next 10^4): a leak of 50 bytes a call shows above
%   512 kB.
  addpath(toolbox, '-begin');
  rows = hostile_entry_points();
  cases = hostile_cases(rows);
  failing = {};
  for k = 1:numel(cases)
    if fails(cases{k})
      failing{end + 1} = cases{k}; %#ok<AGROW>
    end
  end
  makeCalls(failing, 2 * calls);
  resident_kb();  % its own first reading takes memory
  before = resident_kb();
  makeCalls(failing, calls);
  after = resident_kb();
  grown = after - before;
  printf('%d failing calls (%d refused calls of %d entry points): resident memory %d kB before, %d kB after, grown %d kB\n', ...
         calls, numel(failing), numel(unique({rows.name})), before, after, grown);
  if grown > allowedKb
    error('memory_failing:grown', 'resident memory grew by %d kB over %d failing calls (allowed: %d kB)', ...
          grown, calls, allowedKb);
  end
end

% CALLS calls of the failing cases in turn, each of which must fail.
function makeCalls(failing, calls)
  for k = 1:calls
    c = failing{mod(k - 1, numel(failing)) + 1};
    if ~fails(c)
      error('memory_failing:served', '%s (%s) with %s: served, after failing before', c.name, c.form, c.what);
    end
  end
end

function failed = fails(c)
  try
    call_plugin(str2func(c.name), c.nout, c.args);
    failed = false;
  catch
    failed = true;
  end
end
