% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_not_built()
% A toolbox folder of M-files alone (a fresh clone, addpath toolbox): every
% plug-in of plugins.tsv, and every cascade that calls a compiled chain, is
% refused with NAME:notBuilt and a message that says how to build it. In
% the suite's own toolbox folder, where they are built, the same calls are
% served; and an error that a compiled chain raises itself reaches the
% caller as it was, even one about an undefined function of another name.
  toolbox = fileparts(which('dycascade2'));
  project = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  [names, kinds, helps] = table_rows(fullfile(project, 'plugins.tsv'));

  % A call of each cascade whose arguments pass its checks, so that it
  % reaches its chain.
  maxima1 = dymaxima1(rand(1, 64), 2);
  maxima2 = dymaxima2(rand(16), 2);
  cascades = {
    'dyfrommaxima1', @() dyfrommaxima1(maxima1)
    'dyfrommaxima2', @() dyfrommaxima2(maxima2)
    'dycascade1', @() dycascade1(rand(1, 64), 3)
    'dycascade2', @() dycascade2(rand(64), 3)
    'dyicascade1', @() dyicascade1(zeros(1, 64), zeros(3, 64))
    'dyicascade2', @() dyicascade2(zeros(64), zeros(64, 64, 3), zeros(64, 64, 3))
    'dycascade3', @() dycascade3(rand(8, 8, 8), 2)
    'dydenoise1', @() dydenoise1(rand(1, 64))
    'dydenoise2', @() dydenoise2(rand(64))
    'dydenoise3', @() dydenoise3(rand(16, 16, 16))
    'dymaxima1', @() dymaxima1(rand(1, 64), 2)
    'dymaxima2', @() dymaxima2(rand(16), 2)
    'dylipschitz1', @() dylipschitz1(rand(1, 64))
    'dyedges2', @() dyedges2(rand(64))
    'dyicascade3', @() dyicascade3(zeros(8, 8, 8), zeros(8, 8, 8, 2), zeros(8, 8, 8, 2), zeros(8, 8, 8, 2))
  };
  chainCallers = unique(helps(strcmp(kinds, 'chain')));
  assert(isempty(setdiff(chainCallers, cascades(:, 1))), 'no call here of %s, which calls a compiled chain', ...
         strjoin(setdiff(chainCallers, cascades(:, 1)), ', '));
  plugins = names(strcmp(kinds, 'plugin'));
  cases = [cellfun(@(n) {n, @() feval(n, zeros(16), 1)}, plugins(:), 'UniformOutput', false); ...
           num2cell(cascades, 2)];
  cases = vertcat(cases{:});

  % Served where built (a refusal of a plug-in's own is fine: it is not
  % notBuilt).
  for k = 1:rows(cases)
    id = identifier_of(cases{k, 2});
    assert(~strcmp(id, [cases{k, 1} ':notBuilt']), '%s says it is not built in %s', cases{k, 1}, toolbox);
  end

  bare = tempname();
  cleanup = onCleanup(@() leave(bare));
  mkdir(fullfile(bare, 'private'));
  copyfile(fullfile(toolbox, '*.m'), bare);
  copyfile(fullfile(toolbox, 'private', '*.m'), fullfile(bare, 'private'));
  use(bare);
  for k = 1:rows(cases)
    name = cases{k, 1};
    [id, message] = identifier_of(cases{k, 2});
    assert(strcmp(id, [name ':notBuilt']), 'unbuilt %s: identifier "%s" (%s)', name, id, message);
    assert(strncmp(message, [name ' is not built'], numel(name) + 13) && ~isempty(strfind(message, 'build_plugins')) ...
           && ~isempty(strfind(message, 'dywave package')), 'unbuilt %s: message "%s"', name, message);
  end

  % A chain that is there raises its own errors: they pass unchanged.
  spies = {
    'error(''spy:own'', ''the chain refuses %d'', 7);', 'spy:own', 'the chain refuses 7'
    'no_such_function_of_the_chain(x);', 'Octave:undefined-function', 'no_such_function_of_the_chain'
  };
  for k = 1:rows(spies)
    write_lines(fullfile(bare, 'private', 'cascade_dyfwd2.m'), ...
                {'function varargout = cascade_dyfwd2(x, J, C)', ['  ' spies{k, 1}], 'end'});
    use(bare);
    [id, message] = identifier_of(@() dycascade2(rand(64), 3));
    assert(strcmp(id, spies{k, 2}) && ~isempty(strfind(message, spies{k, 3})), ...
           'a chain''s own error %s came out as %s: %s', spies{k, 2}, id, message);
  end
end

function [names, kinds, helps] = table_rows(file)
  lines = strsplit(fileread(file), "\n");
  lines = lines(~cellfun(@isempty, lines) & ~strncmp(lines, '#', 1));
  fields = cellfun(@(l) strsplit(l, "\t"), lines, 'UniformOutput', false);
  names = cellfun(@(f) f{1}, fields, 'UniformOutput', false);
  kinds = cellfun(@(f) f{2}, fields, 'UniformOutput', false);
  [~, helps] = cellfun(@(f) fileparts(f{7}), fields, 'UniformOutput', false);
end

function [id, message] = identifier_of(call)
  id = '';
  message = '';
  try
    call();
  catch err
    id = err.identifier;
    message = err.message;
  end
end

% FOLDER ahead of the path, the functions read from it afresh.
function use(folder)
  addpath(folder, '-begin');
  clear functions;
  rehash();
end

function leave(folder)
  rmpath(folder);
  clear functions;
  remove_folder(folder);
end

function write_lines(file, lines)
  fid = fopen(file, 'w');
  fprintf(fid, '%s\n', lines{:});
  fclose(fid);
end
