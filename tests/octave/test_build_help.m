function test_build_help()
% build_plugins(FOLDER) puts each plug-in's help file beside it, so that
% `help NAME` in that folder prints the whole help text and the call goes
% to the plug-in.
  out = tempname();
  cleanup = onCleanup(@() remove_folder(out));
  evalc('built = build_plugins(out);');
  assert(~isempty(built), 'build_plugins built nothing');
  addpath(out);
  restorePath = onCleanup(@() rmpath(out));
  for k = 1:numel(built)
    [folder, name, ext] = fileparts(built{k});
    assert(strcmp(folder, out), '%s built outside %s', built{k}, out);
    assert(exist(fullfile(out, [name '.m']), 'file') == 2, '%s.m not copied beside %s%s', name, name, ext);
    assert(strcmp(which(name), built{k}), '%s resolves to %s, want %s', name, which(name), built{k});
    text = evalc(sprintf('help %s', name));
    first = strsplit(fileread(fullfile(out, [name '.m'])), "\n"){1};
    title = regexprep(first, '^%', '');
    assert(~isempty(strfind(text, title)), 'help %s in %s lacks "%s"', name, out, title);
    assert(~isempty(strfind(text, 'Example')), 'help %s in %s prints no example', name, out);
  end
  printf('test_build_help: passed (%d plug-ins with their help in %s)\n', numel(built), out);
end

function remove_folder(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end
