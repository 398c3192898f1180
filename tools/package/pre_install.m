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
%   Makefile with them, so that pkg runs no make. It writes the Makefile's
%   test file of the build (src/entry_points-tst) as well.
  if ~isempty(file_in_path(getenv('PATH'), 'make'))
    return;
  end
  packageDir = pwd();
  printf('pkg install %s: no make on the PATH, building with build_plugins (a minute or two)\n', desc.name);
  toolboxDir = fullfile(packageDir, 'src', 'toolbox');
  addpath(toolboxDir);
  restorePath = onCleanup(@() rmpath(toolboxDir));
  built = build_plugins(fullfile(packageDir, 'inst'));
  % The Makefile's test file of the build too: each plug-in (a native entry
  % point beside the M-files, not in private/) a compiled function.
  fid = fopen(fullfile(packageDir, 'src', 'entry_points-tst'), 'w');
  fprintf(fid, '## The native entry points of this build of dywave, made by build_plugins: each plug-in of\n');
  fprintf(fid, '## plugins.tsv is a compiled function on the path (exist gives 3).\n');
  for k = 1:numel(built)
    [folder, name, extension] = fileparts(built{k});
    if strcmp(extension, '.mex')
      unlink(built{k});
    elseif strcmp(folder, fullfile(packageDir, 'inst'))
      fprintf(fid, '%%!assert (exist ("%s"), 3)\n', name);
    end
  end
  fclose(fid);
  unlink(fullfile(packageDir, 'src', 'Makefile'));
end
