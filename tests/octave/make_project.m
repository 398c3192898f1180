% MAKE_PROJECT(ROOT, PROJECT, TOOLBOX, FILES) makes ROOT a project folder
% that build_plugins can build from: TOOLBOX's build_plugins.m, the M-files
% FILES of TOOLBOX (a cell of names) and its private helpers copied into
% ROOT/toolbox, and PROJECT's source folders linked. MAKE_PROJECT(..., TABLE)
% writes the lines TABLE (a cell) as ROOT/plugins.tsv; without it the
% project's own table is linked.
function make_project(root, project, toolbox, files, table)
  mkdir(fullfile(root, 'toolbox', 'private'));
  for name = [{'build_plugins.m'}, files]
    copy_into(fullfile(toolbox, name{1}), fullfile(root, 'toolbox'));
  end
  helpers = dir(fullfile(toolbox, 'private', '*.m'));
  for k = 1:numel(helpers)
    copy_into(fullfile(toolbox, 'private', helpers(k).name), fullfile(root, 'toolbox', 'private'));
  end
  entries = dir(project);
  for k = 1:numel(entries)
    if entries(k).isdir && ~any(strcmp(entries(k).name, {'.', '..', 'toolbox', 'build', '.git'}))
      symlink(fullfile(project, entries(k).name), fullfile(root, entries(k).name));
    end
  end
  if nargin < 5
    symlink(fullfile(project, 'plugins.tsv'), fullfile(root, 'plugins.tsv'));
  else
    fid = fopen(fullfile(root, 'plugins.tsv'), 'w');
    fprintf(fid, '%s\n', table{:});
    fclose(fid);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
