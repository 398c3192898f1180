% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function memcheck_calls(toolbox, rounds)
%MEMCHECK_CALLS  Makes every call of PLUGIN_CALL_CASES ROUNDS times, on small
%   inputs, then every call of the hostile-input table once (HOSTILE_CASES
%   over HOSTILE_ENTRY_POINTS, from tests/octave, which must be on the path:
%   every entry point of the table, served and refused), for a run under
%   Valgrind's memcheck: every path of every gateway, through the kernels,
%   with the error paths among them.
  addpath(toolbox, '-begin');
  cases = plugin_call_cases(300, 24);
  for r = 1:rounds
    for k = 1:numel(cases)
      run_plugin_case(cases{k});
    end
  end
  % The cascades over their compiled chains, every method of the inverse,
  % served and refused.
  X = rand(23, 19) * 2 - 1;
  x = rand(1, 61) * 2 - 1;
  cascades = 0;
  for r = 1:rounds
    [L, H, V] = dycascade2(X, 3);
    [l, d] = dycascade1(x, 4);
    for method = {'exact', 'published', 'lsq'}
      Y = dyicascade2(L, H, V, 'Method', method{1}); %#ok<NASGU>
      y = dyicascade1(l, d, 'Method', method{1}); %#ok<NASGU>
    end
    [L, H, V] = dycascade2(uint8(255 * rand(9, 8, 3)), 2); %#ok<ASGLU>
    try
      dycascade2(X, 40);
    catch
    end
    try
      dyicascade2(L, H(:, :, 1), V);
    catch
    end
    cascades = cascades + 12;
  end
  hostile = hostile_cases(hostile_entry_points());
  for k = 1:numel(hostile)
    try
      call_plugin(str2func(hostile{k}.name), hostile{k}.nout, hostile{k}.args);
    catch
    end
  end
  printf('%d calls made under memcheck\n', rounds * numel(cases) + cascades + numel(hostile));
end
