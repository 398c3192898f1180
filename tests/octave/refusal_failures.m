% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function failures = refusal_failures(cases)
%REFUSAL_FAILURES  The failures of a table of refusals, for the toolbox
%   suites, which gather their failures in a cell array of texts and raise
%   one error at the end. Each row of CASES is a call, the identifier its
%   error must carry and a cell array of the words its message must hold;
%   a call that returns fails too. Row k is named 'refusal k' and the call.
  failures = {};
  for k = 1:rows(cases)
    [call, identifier, words] = cases{k, :};
    label = sprintf('refusal %d (%s)', k, func2str(call));
    try
      call();
      failures{end + 1} = sprintf('%s: served', label); %#ok<AGROW>
      continue;
    catch err
    end
    if ~strcmp(err.identifier, identifier)
      failures{end + 1} = sprintf('%s: identifier "%s", want "%s" (%s)', label, err.identifier, identifier, ...
                                  err.message); %#ok<AGROW>
    end
    for w = 1:numel(words)
      if isempty(strfind(err.message, words{w}))
        failures{end + 1} = sprintf('%s: message "%s" lacks "%s"', label, err.message, words{w}); %#ok<AGROW>
      end
    end
  end
end
