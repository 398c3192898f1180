% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_build_names()
% build_plugins takes folder names as data. A FOLDER whose name holds what
% a shell reads ($(...), backticks, both quotes, a backslash, blanks) is
% served: every plug-in and its help file lands in it, the help files byte
% for byte, and the plug-ins load from there. A project folder or a
% temporary folder (TMPDIR) with such characters, whose paths mkoctfile
% would hand to a shell, is refused with build_plugins:badFolder before
% anything is compiled. Nothing is ever executed: no marker file appears.
  toolbox = fileparts(which('build_plugins'));
  project = fileparts(toolbox);
  base = tempname();
  mkdir(base);
  cleanup = onCleanup(@() remove_folder(base));
  % The markers land in the current folder of a shell that runs them.
  scratch = fullfile(base, 'scratch');
  mkdir(scratch);
  here = pwd();
  back = onCleanup(@() cd(here));
  cd(scratch);
  hostile = 'o $(touch P) `touch P2` ''q"\ x';
  failures = {};

  % A project folder of hostile name: the toolbox copied there, the sources
  % linked, so that an unchecked build would compile from it.
  root = fullfile(base, hostile);
  make_project(root, project, toolbox, {});
  out = fullfile(base, 'from-hostile-project');
  failures = [failures, refused(@() run_build(fullfile(root, 'toolbox'), out), 'project folder', hostile)];
  % A temporary folder of hostile name.
  tmp = fullfile(base, ['t' hostile]);
  mkdir(tmp);
  saved = getenv('TMPDIR');
  setenv('TMPDIR', tmp);
  try
    failures = [failures, refused(@() run_build(toolbox, out), 'temporary folder', 'TMPDIR')];
  catch err
    setenv('TMPDIR', saved);
    rethrow(err);
  end
  setenv('TMPDIR', saved);
  failures = [failures, expect(~exist(out, 'dir'), 'a refused build made its output folder %s', out)];

  % An output folder of hostile name: served.
  out = fullfile(base, ['p' hostile]);
  evalc('built = build_plugins(out);');
  [folders, names] = cellfun(@fileparts, built, 'UniformOutput', false);
  failures = [failures, expect(numel(built) >= 20 && all(ismember(folders, {out, fullfile(out, 'private')})), ...
                               'build_plugins built %d files, outside %s: %s', numel(built), out, ...
                               strjoin(built(~ismember(folders, {out, fullfile(out, 'private')})), ', '))];
  for k = 1:numel(built)
    [~, missing] = stat(built{k});
    failures = [failures, expect(missing == 0, '%s is missing', built{k})];
    helpFile = fullfile(toolbox, [names{k} '.m']);
    if strcmp(folders{k}, out) && exist(helpFile, 'file') == 2
      copied = fullfile(out, [names{k} '.m']);
      failures = [failures, expect(exist(copied, 'file') == 2 && strcmp(fileread(copied), fileread(helpFile)), ...
                                   'the help file %s is not a copy of %s', copied, helpFile)];
    end
  end
  addpath(out);
  restorePath = onCleanup(@() rmpath(out));
  [L, D] = dyfwd1(1:16, 1);
  failures = [failures, expect(strcmp(which('dyrec1'), fullfile(out, 'dyrec1.oct')), 'dyrec1 resolves to %s', ...
                               which('dyrec1'))];
  failures = [failures, expect(max(abs(dyrec1(L, D, 1) - (1:16))) < 1e-12, 'dyrec1 from %s gives another signal', out)];
  clear restorePath;

  markers = {};
  for folder = {scratch, base, out, toolbox, project}
    for found = {'P', 'P2'}
      [~, missing] = stat(fullfile(folder{1}, found{1}));
      if missing == 0
        markers{end + 1} = fullfile(folder{1}, found{1}); %#ok<AGROW>
      end
    end
  end
  failures = [failures, expect(isempty(markers), 'a shell ran a name: %s', strjoin(markers, ', '))];
  if ~isempty(failures)
    error('test_build_names:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  printf('test_build_names: passed (%d files built into a folder named %s)\n', numel(built), hostile);
end

% build_plugins of the toolbox folder TOOLBOX into OUT.
function run_build(toolbox, out)
  if ~strcmp(fileparts(which('build_plugins')), toolbox)
    addpath(toolbox);
    restorePath = onCleanup(@() rmpath(toolbox));
  end
  evalc('build_plugins(out);');
end

function failures = refused(call, what, word)
  failures = {};
  try
    call();
    failures{1} = sprintf('a %s of hostile name was served', what);
  catch err
    failures = expect(strcmp(err.identifier, 'build_plugins:badFolder') && ~isempty(strfind(err.message, word)), ...
                      'a %s of hostile name: "%s" (%s), want build_plugins:badFolder naming %s', what, ...
                      err.message, err.identifier, word);
  end
end
