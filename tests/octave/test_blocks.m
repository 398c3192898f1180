% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_blocks()
% The %! blocks beside every public function of the toolbox folder, as a
% user runs them: `test NAME` passes every block of NAME.m (for a plug-in,
% its help file, which Octave reads beside the loaded NAME.oct), and
% `demo NAME, K` runs every demo block K without an error or a warning,
% with no figure on screen. Every M-file of the folder but Contents counts,
% so a function that arrives later without a test block fails here.
% Run from a scratch folder that is also TMPDIR: whatever a block writes
% goes when the suite ends. The ctest runs this with its input at end of
% file and a time limit, so a block that waits for a key cannot hang it.
  folder = fileparts(which('dycascade2'));
  files = dir(fullfile(folder, '*.m'));
  names = sort(setdiff(regexprep({files.name}, '\.m$', ''), {'Contents'}));

  scratch = tempname();
  mkdir(scratch);
  previousTmp = getenv('TMPDIR');
  previousDir = cd(scratch);
  setenv('TMPDIR', scratch);
  restore = onCleanup(@() leave(previousDir, previousTmp, scratch));
  % Headless: figures are made invisible whatever toolkit there is (gnuplot
  % or none), and gnuplot's notice that it is discouraged is no failure.
  set(0, 'defaultfigurevisible', 'off');
  warning('off', 'Octave:gnuplot-graphics');
  page_screen_output(false);

  failures = {};
  blocks = 0;
  demos = 0;
  compiled = 0;
  started = tic();
  for k = 1:numel(names)
    name = names{k};
    logName = fullfile(scratch, [name '.log']);
    fid = fopen(logName, 'w');
    [passed, total] = test(name, 'quiet', fid);
    fclose(fid);
    if total == 0
      failures{end + 1} = sprintf('%s has no %%!test or %%!error block', name); %#ok<AGROW>
    elseif passed < total
      failures{end + 1} = sprintf('test %s: %d of %d blocks pass\n%s', name, passed, total, ...
                                  fileread(logName)); %#ok<AGROW>
    end
    blocks = blocks + total;
    % A plug-in's blocks sit in its help file and test its native entry
    % point: once they have run, NAME is the .oct beside NAME.m.
    if exist(fullfile(folder, [name '.oct']), 'file')
      [~, ~, served] = fileparts(which(name));
      compiled = compiled + 1;
      if ~strcmp(served, '.oct')
        failures{end + 1} = sprintf('%s is served by %s, not by its .oct', name, which(name)); %#ok<AGROW>
      end
    end
    [~, ends] = test(name, 'grabdemo');
    for d = 1:numel(ends) - 1
      message = run_demo(name, d);
      if ~isempty(message)
        failures{end + 1} = sprintf('demo %s %d: %s', name, d, message); %#ok<AGROW>
      end
      demos = demos + 1;
    end
  end
  if ~isempty(failures)
    error('test_blocks:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  printf('test_blocks: passed (%d test blocks and %d demos of %d functions, %d of them compiled, in %.1f s, in %s)\n', ...
         blocks, demos, numel(names), compiled, toc(started), folder);
end

% demo NAME D as a user types it; demo reports a failing block in its output
% and goes on, so the output is read for that report.
function message = run_demo(name, d)
  message = '';
  lastwarn('');
  close('all');
  try
    output = evalc(sprintf('demo(''%s'', %d)', name, d));
  catch err
    output = '';
    message = err.message;
  end
  if isempty(message) && ~isempty(regexp(output, sprintf('%s example %d: failed', name, d), 'once'))
    message = output;
  end
  if isempty(message) && ~isempty(lastwarn())
    message = sprintf('warns: %s', lastwarn());
  end
  shown = findall(0, 'type', 'figure', 'visible', 'on');
  if isempty(message) && ~isempty(shown)
    message = sprintf('puts %d figures on screen', numel(shown));
  end
  close('all');
end

function leave(previousDir, previousTmp, scratch)
  cd(previousDir);
  setenv('TMPDIR', previousTmp);
  confirm_recursive_rmdir(false, 'local');
  rmdir(scratch, 's');
end
