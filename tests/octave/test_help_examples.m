% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_help_examples()
% Every example of every help text in the toolbox folder runs as printed and
% holds what it claims. An example section starts at a line that reads
% "Example" or "Examples" alone and runs to "See also" or the end of the
% help; all of it is code, run in one fresh workspace (blank lines only
% separate the examples for the reader), and a claim is an assert(...) line.
% Every M-file of the folder is covered, so a help file that arrives later
% is too; only the files listed below may go without an example.
  folder = fileparts(which('dycascade2'));
  % No example of their own: Contents is the list of the toolbox, dydemo runs
  % the whole demo (test_dydemo runs it), and build_plugins compiles from the
  % project's sources, which a copied or installed toolbox does not have.
  mayLackExample = {'Contents', 'build_plugins', 'dydemo'};

  files = dir(fullfile(folder, '*.m'));
  names = sort(regexprep({files.name}, '\.m$', ''));
  failures = {};
  examplesRun = 0;
  claimsHeld = 0;
  for k = 1:numel(names)
    name = names{k};
    [code, found] = example_of(name);
    if ~found
      if ~any(strcmp(name, mayLackExample))
        failures{end + 1} = sprintf('help %s has no Example section', name); %#ok<AGROW>
      end
      continue;
    end
    if isempty(strtrim(code))
      failures{end + 1} = sprintf('help %s: its Example section holds no code', name); %#ok<AGROW>
      continue;
    end
    [message, warned] = run_example(code);
    if ~isempty(message)
      failures{end + 1} = sprintf('help %s: the example fails: %s\n%s', name, message, code); %#ok<AGROW>
    elseif ~isempty(warned)
      failures{end + 1} = sprintf('help %s: the example warns: %s', name, warned); %#ok<AGROW>
    else
      examplesRun = examplesRun + 1;
      claimsHeld = claimsHeld + numel(regexp(code, '^\s*assert\(', 'lineanchors'));
    end
  end
  if ~isempty(failures)
    error('test_help_examples:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  printf('test_help_examples: passed (%d help texts of %d, %d claims, in %s)\n', examplesRun, numel(names), ...
         claimsHeld, folder);
end

% The example section of a help text as the user sees it with `help NAME`.
function [code, found] = example_of(name)
  text = evalc(sprintf('help %s', name));
  lines = strsplit(text, "\n");
  first = find(~cellfun(@isempty, regexp(lines, '^\s*Examples?\s*$', 'once')), 1);
  found = ~isempty(first);
  code = '';
  if ~found
    return;
  end
  last = numel(lines);
  stop = find(~cellfun(@isempty, regexp(lines(first+1:end), '^\s*(See also|Additional help for built-in)', 'once')), 1);
  if ~isempty(stop)
    last = first + stop - 1;
  end
  code = strjoin(lines(first+1:last), "\n");
end

% Runs CODE in a workspace of its own; MESSAGE is the error it raised, if
% any, WARNED the last warning it gave.
% In a folder of its own, which is also its tempdir: what the example
% writes (dycascade2nc's files, dyedgesdemo's figure) goes when it has run,
% and two runs of this suite side by side do not write the same files.
function [message, warned] = run_example(code)
  message = '';
  lastwarn('');
  scratch = tempname();
  mkdir(scratch);
  previousTmp = getenv('TMPDIR');
  previousDir = cd(scratch);
  setenv('TMPDIR', scratch);
  try
    run_in_own_workspace(code);
  catch err
    message = err.message;
  end
  cd(previousDir);
  setenv('TMPDIR', previousTmp);
  confirm_recursive_rmdir(false, 'local');
  rmdir(scratch, 's');
  warned = lastwarn();
  close('all');
end

% No variable of the caller's: the example sees none and overwrites none.
function run_in_own_workspace(varargin)
  evalc(varargin{1});
end
