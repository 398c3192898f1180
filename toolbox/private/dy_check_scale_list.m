% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function scales = dy_check_scale_list(caller, scales, least, example, why)
%DY_CHECK_SCALE_LIST  The 'Scales' option of a tool that follows its
%   maxima or edges from one scale to the next: whole numbers from 0 to
%   DY_LARGEST_SCALE(), at least LEAST (1 or 2) of them, consecutive and
%   increasing. Out of range: CALLER:badInput; gaps, repeats, another order
%   or too few: CALLER:badScales, whose message shows EXAMPLE and says WHY.
  top = dy_largest_scale();
  scales = dy_check_option(caller, 'Scales', scales, 0, @(v) all(v >= 0 & v <= top & v == fix(v)), ...
                           sprintf('whole numbers from 0 to %d', top), 'badInput');
  if numel(scales) < least || any(diff(scales) ~= 1)
    atLeast = '';
    if least > 1
      atLeast = 'at least two ';
    end
    error([caller ':badScales'], ['%s requires ''Scales'' to be %sconsecutive whole numbers in increasing order, ' ...
                                  'as %s, not %s: %s'], caller, atLeast, example, mat2str(scales), why);
  end
end
