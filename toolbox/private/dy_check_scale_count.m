% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function J = dy_check_scale_count(caller, J, largest)
%DY_CHECK_SCALE_COUNT  The number of scales J of a cascade, checked before any work.
%   J = dy_check_scale_count(CALLER, J) returns J as a double when it is a real
%   whole number from 0 to 31, the most scales (0 .. 30) that the one-scale
%   plug-ins serve; anything else is refused with CALLER:badScaleCount.
%   J = dy_check_scale_count(CALLER, J, LARGEST) allows 0 .. LARGEST, for a caller
%   whose own rule is tighter than the plug-ins' one.
  if nargin < 3
    largest = dy_largest_scale() + 1;
  end
  if isnumeric(J) && isscalar(J) && isreal(J) && ~issparse(J)
    count = double(J);
    if count >= 0 && count <= largest && count == fix(count)
      J = count;
      return;
    end
  end
  error([caller ':badScaleCount'], ...
        '%s requires the number of scales J to be a whole number from 0 to %d (the scales 0 .. J-1), not %s', ...
        caller, largest, dy_describe_value(J));
end
