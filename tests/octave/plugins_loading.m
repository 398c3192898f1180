function plugins_loading(ctx)
% Every plug-in of the table is in the toolbox folder that was built, and is
% found there ahead of anything else of the same name on the path.
  for name = ctx.plugins
    check_true(exist(fullfile(ctx.toolbox, [name{1} '.mex']), 'file') ~= 0, '%s.mex is missing from %s', ...
               name{1}, ctx.toolbox);
    found = which(name{1});
    check_true(strcmp(found, fullfile(ctx.toolbox, [name{1} '.mex'])), '%s resolves to "%s"', name{1}, found);
  end
end
