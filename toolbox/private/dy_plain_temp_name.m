% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function name = dy_plain_temp_name(caller)
%DY_PLAIN_TEMP_NAME  A name for a temporary file or folder (tempname) that
%   holds only characters no shell and no gnuplot command line reads:
%   letters, digits, non-ASCII and _ . / + , : @ = - (on Windows \ and ~
%   too). A temporary folder (TMPDIR) of other characters is refused with
%   CALLER:badFolder, naming it.
  name = tempname();
  allowed = ['A':'Z', 'a':'z', '0':'9', '_./+,:@=-'];
  if ispc()
    allowed = [allowed, '\~'];
  end
  if ~all(ismember(name, allowed) | double(name) >= 128)
    error([caller ':badFolder'], ['%s cannot work in the temporary folder %s (TMPDIR): its name would reach ' ...
          'gnuplot or a shell; set TMPDIR to a folder of letters, digits and _ . / + , : @ = -'], ...
          caller, fileparts(name));
  end
end
