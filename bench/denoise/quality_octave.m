% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function quality_octave(manifest, resultFile, reps)
%QUALITY_OCTAVE  The Octave half of bench/denoise/quality.py: DYDENOISE2,
%   noise level estimated, on every case of MANIFEST (lines "image,sigma,
%   rows,columns,noisy.bin"; the clean image is the noisy file's _clean
%   twin). Writes "image,sigma,PSNR" lines to RESULTFILE. REPS is unused
%   here (the time is taken by the caller). The environment variable
%   DY_QUALITY_MODEL, when set, is DYDENOISE2's 'Model' ('bivariate' or
%   'gsm').
  folder = fileparts(manifest);
  lines = strsplit(strtrim(fileread(manifest)), "\n");
  model = getenv('DY_QUALITY_MODEL');
  if isempty(model)
    model = 'bivariate';
  end
  out = fopen(resultFile, 'w');
  for k = 1:numel(lines)
    f = strsplit(strtrim(lines{k}), ',');
    [name, sigma, M, N] = deal(f{1}, str2double(f{2}), str2double(f{3}), str2double(f{4}));
    noisy = read_raw(fullfile(folder, f{5}), M, N);
    clean = read_raw(fullfile(folder, [name '_clean.bin']), M, N);
    Y = dydenoise2(noisy, [], 'Model', model);
    psnr = 10 * log10(1 / mean((Y(:) - clean(:)) .^ 2));
    fprintf(out, '%s,%g,%.4f\n', name, sigma, psnr);
  end
  fclose(out);
end

function X = read_raw(file, M, N)
  fid = fopen(file, 'r', 'ieee-le');
  X = reshape(fread(fid, Inf, 'double'), M, N);
  fclose(fid);
end
