% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function varargout = dy_unpack(c)
%DY_UNPACK  The elements of the cell C as separate outputs.
  varargout = c;
end
