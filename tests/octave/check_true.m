% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function ok = check_true(condition, varargin)
%CHECK_TRUE  One check: CONDITION holds. The remaining arguments, a format
%   and its values, describe the check in the failure report.
  ok = isequal(condition, true) || (islogical(condition) && ~isempty(condition) && all(condition(:)));
  if ok
    check_record('pass');
  else
    check_record('fail', sprintf(varargin{:}));
  end
end
