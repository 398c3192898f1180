% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function v = ifelse(condition, a, b)
% A when CONDITION holds, else B: for the suites' messages.
  if condition
    v = a;
  else
    v = b;
  end
end
