% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function out = call_plugin(fn, nout, args)
%CALL_PLUGIN  Calls FN with the inputs ARGS (a cell) and NOUT outputs, as a
%   user would write it: NOUT = 0 is a call as a statement. Returns the
%   outputs in a cell.
  out = cell(1, nout);
  if nout == 0
    fn(args{:});
  else
    [out{:}] = fn(args{:});
  end
end
