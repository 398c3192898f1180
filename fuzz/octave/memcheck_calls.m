function memcheck_calls(toolbox, rounds)
%MEMCHECK_CALLS  Makes every call of PLUGIN_CALL_CASES ROUNDS times, on small
%   inputs, for a run under Valgrind's memcheck: every path of every
%   gateway, through the kernels, with the error paths among them.
  addpath(toolbox, '-begin');
  cases = plugin_call_cases(300, 24);
  for r = 1:rounds
    for k = 1:numel(cases)
      run_plugin_case(cases{k});
    end
  end
  printf('%d calls made under memcheck\n', rounds * numel(cases));
end
