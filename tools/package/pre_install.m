% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function pre_install(desc)
%PRE_INSTALL  Run by pkg install in the unpacked package, before it builds src/.
%   Where make is on the PATH, pkg builds the native entry points with
%   src/Makefile, in parallel, and this does nothing. Where it is missing (a
%   machine with octave and liboctave-dev alone), build_plugins (src/toolbox,
%   a copy of the toolbox's) builds the same entry points from the same
%   sources with the same options, one after the other, into inst/ and
%   inst/private/; the MEX files it makes beside them are removed, and the
%   Makefile with them, so that pkg runs no make.
  if ~isempty(file_in_path(getenv('PATH'), 'make'))
    return;
  end
  packageDir = pwd();
  printf('pkg install %s: no make on the PATH, building with build_plugins (a minute or two)\n', desc.name);
  toolboxDir = fullfile(packageDir, 'src', 'toolbox');
  addpath(toolboxDir);
  restorePath = onCleanup(@() rmpath(toolboxDir));
  built = build_plugins(fullfile(packageDir, 'inst'));
  for k = 1:numel(built)
    if numel(built{k}) > 4 && strcmp(built{k}(end - 3:end), '.mex')
      unlink(built{k});
    end
  end
  unlink(fullfile(packageDir, 'src', 'Makefile'));
end
