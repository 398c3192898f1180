function plugins_loading(ctx)
% The plug-ins under test are the ones of the toolbox folder that was built,
% found ahead of anything else of the same name on the path.
  for name = {'dyfwd1', 'dyfwd2', 'dyinv2'}
    check_true(any(strcmp(ctx.plugins, name{1})), '%s.mex is missing from %s', name{1}, ctx.toolbox);
  end
  for name = ctx.plugins
    found = which(name{1});
    check_true(strcmp(found, fullfile(ctx.toolbox, [name{1} '.mex'])), '%s resolves to "%s"', name{1}, found);
  end
end
