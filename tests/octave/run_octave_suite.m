% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function failed = run_octave_suite(toolbox, reference, plugins, entryPoints, skip)
%RUN_OCTAVE_SUITE  Calls the plug-ins in TOOLBOX as a user does and holds
%   them against the numeric steps, computed by the program REFERENCE.
%   PLUGINS names the step plug-ins of the table in plugins.tsv (a cell;
%   its rows without SUITE own); every one must be in TOOLBOX and have its
%   rows in the suite's tables. ENTRYPOINTS names every plug-in of the table
%   (PLUGINS when left out), for the tables that hold all of them. SKIP, a
%   cell of test file names, leaves those out (the leaks stage's run under
%   Valgrind leaves out the slowest, whose calls it makes on its own).
%   Runs every plugins_*.m beside this file with a context struct; an error
%   that escapes a test file counts as one failed check and the suite goes
%   on. Returns the number of failed checks.
%
%   octave --no-gui --eval "exit(run_octave_suite(TOOLBOX, REFERENCE, {'dyfwd1', ...}, {'dyfwd1', ...}) > 0)"
  here = fileparts(mfilename('fullpath'));
  addpath(here);
  addpath(toolbox, '-begin');
  ctx.toolbox = toolbox;
  ctx.reference = reference;
  ctx.scratch = tempname();
  mkdir(ctx.scratch);
  cleanup = onCleanup(@() rmdir(ctx.scratch, 's'));
  ctx.plugins = plugins;
  if nargin < 4
    entryPoints = plugins;
  end
  ctx.entryPoints = entryPoints;
  if nargin < 5
    skip = {};
  end

  check_record('reset');
  tests = dir(fullfile(here, 'plugins_*.m'));
  for k = 1:numel(tests)
    [~, name] = fileparts(tests(k).name);
    if any(strcmp(skip, name))
      fprintf('%-24s skipped\n', name);
      continue;
    end
    check_record('context', name);
    started = tic();
    try
      feval(name, ctx);
    catch err
      check_record('fail', sprintf('stopped by an error: %s (%s)', err.message, err.identifier));
    end
    fprintf('%-24s %6.2f s\n', name, toc(started));
  end
  [checks, failures] = check_record('tally');
  failed = numel(failures);
  fprintf('%d checks, %d failed\n', checks, failed);
  for k = 1:failed
    fprintf('  %s\n', failures{k});
  end
end
