% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_build_table()
% build_plugins builds what the table plugins.tsv of its project folder
% lists, and nothing else: in a project folder whose table holds the row of
% dyfwd1 alone it builds dyfwd1 (both ways) and no other plug-in or chain,
% and the string 100 of that row reaches the plug-in. A row that is not
% nine fields apart by tabs, or of an unknown kind, is refused with
% build_plugins:badTable naming the table and the line, before anything is
% compiled; a row that names a missing source with build_plugins:missingSource.
  toolbox = fileparts(which('build_plugins'));
  project = fileparts(toolbox);
  base = tempname();
  mkdir(base);
  cleanup = onCleanup(@() remove_folder(base));
  rows = read_lines(fullfile(project, 'plugins.tsv'));
  dyfwd1Row = rows{strncmp(rows, sprintf('dyfwd1\t'), 7)};
  fields = regexp(dyfwd1Row, '\t', 'split');
  failures = {};

  % The row of dyfwd1 alone, its string 100 another text.
  fields{6} = 'a row of its own';
  root = make_project_with(base, 'one-row', project, toolbox, {'# a comment', '', strjoin(fields, "\t")});
  out = fullfile(base, 'one-row-out');
  built = run_build(fullfile(root, 'toolbox'), out);
  [~, names, extensions] = cellfun(@fileparts, built, 'UniformOutput', false);
  failures = [failures, expect(isequal(sort(strcat(names, extensions)), {'dyfwd1.mex', 'dyfwd1.oct'}), ...
                               'from the table of dyfwd1 alone build_plugins built [%s]', strjoin(built, ' '))];
  text = fileread(fullfile(out, 'dyfwd1.mex'));
  failures = [failures, expect(~isempty(strfind(text, ['100 a row of its own' char(0)])), ...
                               'dyfwd1.mex does not carry the row''s string 100')];

  % Rows refused, each with where it stands.
  cases = {
    'eight fields', {'# head', strjoin(fields(1:8), "\t")}, 'build_plugins:badTable', 'plugins.tsv:2'
    'an empty field', {strjoin([fields(1:2), {''}, fields(4:9)], "\t")}, 'build_plugins:badTable', 'plugins.tsv:1'
    'an unknown kind', {strjoin([fields(1), {'step'}, fields(3:9)], "\t")}, 'build_plugins:badTable', 'plugins.tsv:1'
    'a missing source', {strjoin([fields(1:8), {'forward1d/missing.cpp'}], "\t")}, 'build_plugins:missingSource', ...
        'forward1d/missing.cpp'
  };
  for k = 1:size(cases, 1)
    [what, lines, identifier, word] = cases{k, :};
    root = make_project_with(base, sprintf('case%d', k), project, toolbox, lines);
    out = fullfile(base, sprintf('case%d-out', k));
    try
      run_build(fullfile(root, 'toolbox'), out);
      failures{end + 1} = sprintf('a table with %s was served', what); %#ok<AGROW>
    catch err
      failures = [failures, expect(strcmp(err.identifier, identifier) && ~isempty(strfind(err.message, word)), ...
                                   'a table with %s: "%s" (%s), want %s naming %s', what, err.message, ...
                                   err.identifier, identifier, word)]; %#ok<AGROW>
    end
    built = dir(fullfile(out, '*.mex'));
    failures = [failures, expect(isempty(built), 'a table with %s left plug-ins in %s', what, out)]; %#ok<AGROW>
  end
  if ~isempty(failures)
    error('test_build_table:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  printf('test_build_table: passed (%d refused tables)\n', size(cases, 1));
end

% A project folder NAME under BASE whose table holds LINES.
function root = make_project_with(base, name, project, toolbox, lines)
  root = fullfile(base, name);
  make_project(root, project, toolbox, {'dyfwd1.m'}, lines);
end

% build_plugins of the toolbox folder TOOLBOX into OUT.
function built = run_build(toolbox, out)
  addpath(toolbox);
  restorePath = onCleanup(@() rmpath(toolbox));
  evalc('built = build_plugins(out);');
end

function lines = read_lines(file)
  lines = regexp(fileread(file), '\n', 'split');
end
