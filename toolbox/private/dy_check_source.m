% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_check_source(file)
%DY_CHECK_SOURCE  Refuses an input file that is not there (a file of that
%   name, not a folder; not looked up on the load path).
  if ~ischar(file) || ~strcmp(dy_file_kind(file), 'file')
    if ischar(file)
      name = file;
    else
      name = ['of class ' class(file)];
    end
    error('dycascade2nc:missingFile', 'dycascade2nc cannot find the input file %s', name);
  end
end
