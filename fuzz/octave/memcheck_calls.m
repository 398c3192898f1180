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
  hostile = hostile_cases(hostile_entry_points());
  for k = 1:numel(hostile)
    try
      call_plugin(str2func(hostile{k}.name), hostile{k}.nout, hostile{k}.args);
    catch
    end
  end
  printf('%d calls made under memcheck\n', rounds * numel(cases) + numel(hostile));
end
