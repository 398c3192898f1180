% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function v = dy_check_option(caller, name, v, count, test, what, reason)
%DY_CHECK_OPTION  A numeric option of CALLER as a double, or a refusal naming it.
%   V = dy_check_option(CALLER, NAME, V, COUNT, TEST, WHAT) returns double(V)
%   when V is a real, full, finite numeric array of COUNT elements (COUNT 0:
%   a nonempty vector of any length) whose double values pass TEST (a
%   function handle that returns true or false). Otherwise it refuses with
%   CALLER:badOption, and a message that names the option NAME, says what
%   it must be (the text WHAT, e.g. 'a finite real number >= 0') and what it
%   was. REASON, when given, replaces badOption in the identifier.
  if nargin < 7
    reason = 'badOption';
  end
  ok = isnumeric(v) && isreal(v) && ~issparse(v) && ...
       ((count == 0 && isvector(v) && ~isempty(v)) || (count > 0 && numel(v) == count && isvector(v)));
  if ok
    v = double(v);
    ok = all(isfinite(v)) && test(v);
  end
  if ~ok
    error([caller ':' reason], '%s requires ''%s'' to be %s, not %s', caller, name, what, shown(v));
  end
end

function text = shown(v)
  if issparse(v)
    text = sprintf('a sparse %s %s', dy_size_text(size(v)), class(v));
  elseif isnumeric(v) && isreal(v) && ~isempty(v) && isvector(v) && numel(v) <= 8
    text = mat2str(double(v), 6);
  elseif ischar(v) && isrow(v) && numel(v) <= 40
    text = ['''' v ''''];
  else
    text = dy_describe_value(v);
  end
end
