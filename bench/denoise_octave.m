% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function denoise_octave(manifest, resultFile, reps)
%DENOISE_OCTAVE  The Octave half of bench/denoise_bench.py: DYDENOISE2 on
%   every case of MANIFEST (lines "image,sigma,rows,columns,clean.png,
%   noisy.bin"; paths relative to the manifest's folder), with the noise
%   level estimated, by the default method and by 'lsq'. Writes one line
%   per case and method to RESULTFILE: image, sigma, method, PSNR (dB, range
%   1) and the median time of REPS calls (s). The toolbox must be on the path.
  folder = fileparts(manifest);
  lines = strsplit(strtrim(fileread(manifest)), "\n");
  out = fopen(resultFile, 'w');
  methods = {'exact', 'lsq'};
  for k = 1:numel(lines)
    f = strsplit(strtrim(lines{k}), ',');
    [name, sigma, M, N] = deal(f{1}, str2double(f{2}), str2double(f{3}), str2double(f{4}));
    clean = double(imread(fullfile(folder, f{5}))) / 255;
    fid = fopen(fullfile(folder, f{6}), 'r', 'ieee-le');
    noisy = reshape(fread(fid, Inf, 'double'), M, N);
    fclose(fid);
    for m = 1:numel(methods)
      Y = dydenoise2(noisy, [], 'Method', methods{m});  % once untimed: the first call loads the files
      times = zeros(1, reps);
      for r = 1:reps
        tic;
        Y = dydenoise2(noisy, [], 'Method', methods{m});
        times(r) = toc;
      end
      psnr = 10 * log10(1 / mean((Y(:) - clean(:)) .^ 2));
      fprintf(out, '%s,%g,%s,%.4f,%.6f\n', name, sigma, methods{m}, psnr, median(times));
      printf('  %-10s %.2f %-6s %6.2f dB %7.3f s\n', name, sigma, methods{m}, psnr, median(times));
    end
  end
  fclose(out);
end
