% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function name = dy_join_name(folder, name)
%DY_JOIN_NAME  FOLDER/NAME, or NAME for an empty FOLDER: FULLFILE without
%   its regular expressions, which refuse a name that is not UTF-8 (a file
%   system takes any bytes but '/' and NUL).
  if ~isempty(folder)
    if folder(end) == '/' || (ispc() && folder(end) == '\')
      name = [folder name];
    else
      name = [folder filesep() name];
    end
  end
end
