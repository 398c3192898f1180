% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_build_help()
% build_plugins(FOLDER) builds each plug-in as a MEX file and a native entry
% point and puts its help file beside them, so that the call goes to the
% native entry point and `help NAME` in that folder prints the whole help
% text; the compiled chains of the cascades and the denoisers go to
% FOLDER/private.
  out = tempname();
  cleanup = onCleanup(@() remove_folder(out));
  evalc('built = build_plugins(out);');
  assert(~isempty(built), 'build_plugins built nothing');
  addpath(out);
  restorePath = onCleanup(@() rmpath(out));
  [folders, names, extensions] = cellfun(@fileparts, built, 'UniformOutput', false);
  chains = strcmp(folders, fullfile(out, 'private'));
  % the chains of the table, each as a MEX file and a native entry point
  rows = strsplit(fileread(fullfile(fileparts(fileparts(which('build_plugins'))), 'plugins.tsv')), "\n");
  rows = rows(~cellfun(@isempty, rows) & ~strncmp(rows, '#', 1));
  fields = cellfun(@(row) strsplit(row, "\t"), rows, 'UniformOutput', false);
  tableChains = cellfun(@(f) f{1}, fields(cellfun(@(f) strcmp(f{2}, 'chain'), fields)), 'UniformOutput', false);
  assert(~isempty(tableChains) && isequal(sort(names(chains)), sort([tableChains, tableChains])), ...
         'build_plugins built [%s] in private/, want the table''s %d chains twice', strjoin(names(chains), ' '), ...
         numel(tableChains));
  built = built(~chains);
  assert(nnz(strcmp(extensions(~chains), '.oct')) == numel(built) / 2 && ...
         nnz(strcmp(extensions(~chains), '.mex')) == numel(built) / 2, ...
         'build_plugins built [%s], want every plug-in as .mex and .oct', strjoin(built, ' '));
  for k = 1:numel(built)
    [folder, name, ext] = fileparts(built{k});
    assert(strcmp(folder, out), '%s built outside %s', built{k}, out);
    assert(exist(fullfile(out, [name '.m']), 'file') == 2, '%s.m not copied beside %s%s', name, name, ext);
    native = fullfile(out, [name '.oct']);
    assert(strcmp(which(name), native), '%s resolves to %s, want %s', name, which(name), native);
    text = evalc(sprintf('help %s', name));
    % the help's first line: the file's first comment line (after the
    % function line that serves where the plug-in is not built)
    lines = strsplit(fileread(fullfile(out, [name '.m'])), "\n");
    title = regexprep(lines{find(strncmp(lines, '%', 1), 1)}, '^%', '');
    assert(~isempty(strfind(text, title)), 'help %s in %s lacks "%s"', name, out, title);
    assert(~isempty(strfind(text, 'Example')), 'help %s in %s prints no example', name, out);
  end
  printf('test_build_help: passed (%d plug-ins, each twice, with their help in %s)\n', numel(built) / 2, out);
end
