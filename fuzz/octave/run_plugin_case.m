% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function run_plugin_case(c)
%RUN_PLUGIN_CASE  Makes the call of one case of PLUGIN_CALL_CASES. A call
%   that must fail has to end in an error whose message is the plug-in's own
%   (it begins with the plug-in's name or with "program", after the
%   "NAME: " that Octave may put first); a call that must
%   succeed has to return. Anything else is an error naming the case.
  try
    c.run();
    failed = false;
  catch err
    failed = true;
    message = err.message;
  end
  if failed ~= c.fails
    if failed
      error('memory_checks:unexpected', '%s: failed with "%s"', c.name, message);
    end
    error('memory_checks:unexpected', '%s: returned instead of failing', c.name);
  end
  % Octave puts the plug-in's name before the message of mexErrMsgTxt.
  if failed && isempty(regexp(message, '^((dyfwd1|dyfwd2|dyinv2|dyinv1|dyedgemap2): )?(program|dyfwd1|dyfwd2|dyinv2|dyinv1|dyedgemap2) ', 'once'))
    error('memory_checks:unexpected', '%s: "%s" is not a message of the plug-ins', c.name, message);
  end
end
