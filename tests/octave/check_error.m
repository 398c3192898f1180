% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function ok = check_error(fn, nout, args, identifier, message, varargin)
%CHECK_ERROR  Calling FN with NOUT outputs and the inputs ARGS ends in an
%   error. IDENTIFIER, unless [], must equal the error's identifier; MESSAGE
%   must equal its message, or, given as {PREFIX}, begin with PREFIX. The
%   remaining arguments describe the check.
  what = sprintf(varargin{:});
  try
    call_plugin(fn, nout, args);
  catch err
    problems = {};
    if ~isnumeric(identifier) && ~strcmp(err.identifier, identifier)
      problems{end + 1} = sprintf('identifier "%s", want "%s"', err.identifier, identifier);
    end
    if iscell(message)
      if ~strncmp(err.message, message{1}, numel(message{1}))
        problems{end + 1} = sprintf('message "%s", want it to begin with "%s"', err.message, message{1});
      end
    elseif ~strcmp(err.message, message)
      problems{end + 1} = sprintf('message "%s", want "%s"', err.message, message);
    end
    ok = check_true(isempty(problems), '%s: %s', what, strjoin(problems, '; '));
    return;
  end
  ok = check_true(false, '%s: returned without an error', what);
end
