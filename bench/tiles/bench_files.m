% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function bench_files(folder, counts)
%BENCH_FILES  dycascade2nc over a list of 16 images of 2048x2048, J = 5, in
%   this process (Workers 0) and on 1, 2, 4 and 8 local worker processes;
%   each worker reads its PNG and writes its NetCDF file itself. Prints one
%   row per worker count: seconds (median of the runs) and the speedup over
%   Workers 0 and over Workers 1. FOLDER receives the inputs and outputs
%   (about 6 GB).
  if nargin < 2
    counts = [0 1 2 4 8];
  end
  pkg load parallel
  rand('state', 2048);
  images = cell(1, 16);
  [c, r] = meshgrid(1:2048);
  for k = 1:16
    images{k} = fullfile(folder, sprintf('image%02d.png', k));
    if ~exist(images{k}, 'file')
      X = 128 + 60 * sin(r / (20 + k)) .* cos(c / 37) + 30 * randn(2048);
      imwrite(uint8(min(255, max(0, X))), images{k});
    end
  end
  runs = 2;
  seconds = zeros(numel(counts), runs);
  for p = 1:numel(counts)
    for run = 1:runs
      out = fullfile(folder, sprintf('out_%d', counts(p)));
      tic;
      dycascade2nc(images, 5, out, 'Workers', counts(p), 'Overwrite', true, 'Quiet', true);
      seconds(p, run) = toc;
    end
  end
  t = median(seconds, 2);
  base0 = t(counts == 0);
  base1 = t(counts == 1);
  printf('| workers | seconds | speedup over Workers 0 | speedup over 1 worker | speedup / workers |\n');
  printf('|---|---|---|---|---|\n');
  for p = 1:numel(counts)
    printf('| %d | %.2f | %.2f | %.2f | %s |\n', counts(p), t(p), base0 / t(p), base1 / t(p), ...
           ifelse_text(counts(p) > 0, sprintf('%.2f', base0 / t(p) / counts(p)), '-'));
  end
  printf('runs: %s\n', mat2str(seconds, 4));
end

function s = ifelse_text(c, a, b)
  if c, s = a; else, s = b; end
end
