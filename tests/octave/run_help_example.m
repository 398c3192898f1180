% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function run_help_example(name, words)
%RUN_HELP_EXAMPLE  The help text of NAME holds each of the strings WORDS,
%   and its Example (the lines after "Example" up to "See also") runs.
  text = evalc(sprintf('help %s', name));
  for w = 1:numel(words)
    assert(~isempty(strfind(text, words{w})), 'help %s lacks "%s"', name, words{w});
  end
  lines = strsplit(text, "\n");
  first = find(~cellfun(@isempty, regexp(lines, '^\s*Example\s*$')), 1);
  assert(~isempty(first), 'help %s has no Example', name);
  code = {};
  for k = first+1:numel(lines)
    if ~isempty(regexp(lines{k}, '^\s*See also', 'once')), break; end
    code{end+1} = lines{k}; %#ok<AGROW>
  end
  assert(~isempty(regexp(text, 'See also', 'once')), 'help %s has no See also', name);
  % In a folder of its own, which is also its tempdir: what the example
  % writes goes when it has run.
  scratch = tempname();
  mkdir(scratch);
  previousTmp = getenv('TMPDIR');
  previousDir = cd(scratch);
  setenv('TMPDIR', scratch);
  restore = onCleanup(@() leave(previousDir, previousTmp, scratch));
  evalc(strjoin(code, "\n"));
end

function leave(previousDir, previousTmp, scratch)
  cd(previousDir);
  setenv('TMPDIR', previousTmp);
  confirm_recursive_rmdir(false, 'local');
  rmdir(scratch, 's');
end
