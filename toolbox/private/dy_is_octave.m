% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function tf = dy_is_octave()
%DY_IS_OCTAVE  Whether the host is GNU Octave.
  tf = exist('OCTAVE_VERSION', 'builtin') ~= 0;
end
