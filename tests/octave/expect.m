function failures = expect(condition, varargin)
%EXPECT  For the toolbox suites (see REFUSAL_FAILURES): no failure when
%   CONDITION holds, otherwise one, the text that the format and values in
%   the remaining arguments make.
  failures = {};
  if ~condition
    failures{1} = sprintf(varargin{:});
  end
end
