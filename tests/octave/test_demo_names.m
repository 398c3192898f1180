% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_demo_names()
% The demos take file and folder names as data. An IMAGEFILE and an OUTDIR
% whose names hold what gnuplot or a shell reads (a single quote closing
% gnuplot's string before backquotes, $(...), a double quote, a backslash,
% blanks) are served: every file the demo reports is written under its
% own name in OUTDIR, and nothing is executed (no marker file appears). A
% temporary folder (TMPDIR) of such a name, through which the figures
% would go, is refused with NAME:badFolder before any work.
  base = tempname();
  mkdir(base);
  cleanup = onCleanup(@() remove_folder(base));
  scratch = fullfile(base, 'scratch');
  mkdir(scratch);
  here = pwd();
  back = onCleanup(@() cd(here));
  cd(scratch);
  hostile = 'n '' `touch P1` '' $(touch P2) "q\ x';
  image = fullfile(base, [hostile '.png']);
  [c, r] = meshgrid(1:64);
  imwrite(uint8(128 + 100 * (hypot(r - 30, c - 34) < 15)), image);
  tmp = fullfile(base, ['t' hostile]);
  mkdir(tmp);
  failures = {};
  for demo = {'dydemo', 'dyedgesdemo'}
    name = demo{1};
    out = fullfile(base, [name ' ' hostile]);
    evalc('results = feval(name, image, out);');
    if isfield(results, 'files')
      files = results.files;
    else
      files = {results.file};
    end
    for k = 1:numel(files)
      [folder, file, extension] = fileparts(files{k});
      [~, missing] = stat(files{k});
      failures = [failures, expect(strcmp(folder, out) && missing == 0, '%s did not write %s%s into %s', name, ...
                                   file, extension, out)]; %#ok<AGROW>
    end
    listed = setdiff(readdir(out), {'.', '..'});
    failures = [failures, expect(numel(listed) == numel(files), '%s wrote %d files into %s, reports %d', ...
                                 name, numel(listed), out, numel(files))]; %#ok<AGROW>

    saved = getenv('TMPDIR');
    setenv('TMPDIR', tmp);
    try
      evalc('feval(name, '''', fullfile(base, [name ''-refused'']));');
      failures{end + 1} = sprintf('%s served with TMPDIR %s', name, tmp); %#ok<AGROW>
    catch err
      failures = [failures, expect(strcmp(err.identifier, [name ':badFolder']) && ...
                                   ~isempty(strfind(err.message, 'TMPDIR')), ...
                                   '%s with TMPDIR %s: "%s" (%s), want %s:badFolder naming TMPDIR', name, tmp, ...
                                   err.message, err.identifier, name)]; %#ok<AGROW>
    end
    setenv('TMPDIR', saved);
  end
  markers = {};
  for folder = {scratch, base}
    for marker = {'P1', 'P2'}
      [~, missing] = stat(fullfile(folder{1}, marker{1}));
      if missing == 0
        markers{end + 1} = fullfile(folder{1}, marker{1}); %#ok<AGROW>
      end
    end
  end
  failures = [failures, expect(isempty(markers), 'a name was run as a command: %s', strjoin(markers, ', '))];
  if ~isempty(failures)
    error('test_demo_names:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  printf('test_demo_names: passed (both demos with IMAGEFILE and OUTDIR named %s)\n', hostile);
end
