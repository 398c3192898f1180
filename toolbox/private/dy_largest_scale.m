% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function j = dy_largest_scale()
%DY_LARGEST_SCALE  The largest scale the compiled steps serve (the tap
%   spacing 2^j must fit an int): kMaxScale of core/scale.h, for the
%   M-files' checks, which serve the scales 0 .. DY_LARGEST_SCALE() and
%   cascades of at most DY_LARGEST_SCALE() + 1 scales. test_toolbox_help
%   holds the two alike.
  j = 30;
end
