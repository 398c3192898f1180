% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function varargout = check_record(action, varargin)
%CHECK_RECORD  The tally of the Octave suite: every check passes through it.
%   CHECK_RECORD('reset')           starts a new tally.
%   CHECK_RECORD('pass')            counts one check that held.
%   CHECK_RECORD('fail', TEXT)      counts one that did not, and prints TEXT.
%   CHECK_RECORD('context', NAME)   names the test file that runs now.
%   [CHECKS, FAILURES] = CHECK_RECORD('tally')
  persistent checks failures context;
  if isempty(checks)
    checks = 0;
    failures = {};
    context = '';
  end
  switch action
    case 'reset'
      checks = 0;
      failures = {};
      context = '';
    case 'context'
      context = varargin{1};
    case 'pass'
      checks = checks + 1;
    case 'fail'
      checks = checks + 1;
      text = sprintf('%s: %s', context, varargin{1});
      failures{end + 1} = text;
      fprintf('FAILED %s\n', text);
    case 'tally'
      varargout = {checks, failures};
    otherwise
      error('check_record: unknown action %s', action);
  end
end
