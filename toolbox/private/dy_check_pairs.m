% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_check_pairs(caller, args, before, reason)
%DY_CHECK_PAIRS  Name-value pairs of CALLER: refused, naming the argument, unless every name is text
%   and has a value. ARGS is the cell of the pairs, BEFORE the number of
%   arguments of the call ahead of them (for the argument's number in the
%   message), REASON the identifier's reason (CALLER:REASON).
  for i = 1:2:numel(args)
    name = args{i};
    if ~(ischar(name) && isrow(name))
      error([caller ':' reason], '%s requires an option name (text) as argument %d, not %s', caller, before + i, ...
            dy_describe_value(name));
    end
    if i == numel(args)
      error([caller ':' reason], '%s: option ''%s'' (argument %d) has no value', caller, name, before + i);
    end
  end
end
