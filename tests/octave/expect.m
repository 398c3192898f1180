% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function failures = expect(condition, varargin)
%EXPECT  For the toolbox suites (see REFUSAL_FAILURES): no failure when
%   CONDITION holds, otherwise one, the text that the format and values in
%   the remaining arguments make.
  failures = {};
  if ~condition
    failures{1} = sprintf(varargin{:});
  end
end
