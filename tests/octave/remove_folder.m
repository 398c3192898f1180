% REMOVE_FOLDER(FOLDER) removes FOLDER and all it holds, without asking;
% nothing where FOLDER is no folder. For the suites' scratch folders.
function remove_folder(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end

% SPDX-License-Identifier: BSD-3-Clause
