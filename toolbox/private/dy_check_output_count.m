% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_check_output_count(caller, count, names)
%DY_CHECK_OUTPUT_COUNT  Refuses, with CALLER:badOutput, a call of CALLER
%   that asks for COUNT outputs when it gives only the outputs NAMES (a
%   cell of their names): the function's own error in the place of the
%   host's "called with too many outputs".
  if count > numel(names)
    words = {'one output', 'two outputs', 'three outputs', 'four outputs'};
    error([caller ':badOutput'], '%s gives at most %s [%s], not %d', caller, words{numel(names)}, ...
          strjoin(names, ' '), count);
  end
end
