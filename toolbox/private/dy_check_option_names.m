% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_check_option_names(caller, args, names, reason)
%DY_CHECK_OPTION_NAMES  Refuses, with CALLER:REASON, name-value pairs in the
%   cell ARGS that are not pairs of one of NAMES (any case) and a value: a
%   name that is no text, a name that CALLER does not take, a name without
%   its value. The message names the option as the caller wrote it and
%   lists those it takes.
  if isempty(args)
    return;
  end
  identifier = [caller ':' reason];
  taken = strjoin(strcat('''', names, ''''), ', ');
  for k = 1:2:numel(args)
    name = args{k};
    if ~(ischar(name) && (isrow(name) || isempty(name)))
      error(identifier, '%s takes options as name-value pairs: an option name must be text (one of %s), not %s', ...
            caller, taken, dy_describe_value(name));
    end
    if ~any(strcmpi(name, names))
      error(identifier, '%s has no option ''%s'': its options are %s', caller, name, taken);
    end
    if k == numel(args)
      error(identifier, '%s: the option ''%s'' has no value', caller, name);
    end
  end
end
