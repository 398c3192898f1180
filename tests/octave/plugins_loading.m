% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_loading(ctx)
% Every plug-in of the table is in the toolbox folder that was built twice,
% as a MEX file and as a native entry point, and the native one is what
% Octave loads, ahead of anything else of the same name on the path; so are
% the compiled chains of the cascades in private/. The suite's other checks
% therefore hold what Octave loads; plugins_native holds the MEX files
% against it, plugins_cascades the chains of both kinds.
  for name = ctx.plugins
    for extension = {'mex', 'oct'}
      check_true(exist(fullfile(ctx.toolbox, [name{1} '.' extension{1}]), 'file') ~= 0, '%s.%s is missing from %s', ...
                 name{1}, extension{1}, ctx.toolbox);
    end
    found = which(name{1});
    check_true(strcmp(found, fullfile(ctx.toolbox, [name{1} '.oct'])), '%s resolves to "%s", want its native entry point', ...
               name{1}, found);
    fprintf('  %s loads %s\n', name{1}, found);
  end
  chains = dir(fullfile(ctx.toolbox, 'private', 'cascade_*.mex'));
  check_true(numel(chains) == 6, 'the toolbox holds %d MEX chains, want 6', numel(chains));
  for k = 1:numel(chains)
    [~, name] = fileparts(chains(k).name);
    check_true(exist(fullfile(ctx.toolbox, 'private', [name '.oct']), 'file') ~= 0, ...
               'private/%s.oct is missing beside its MEX file', name);
  end
end
