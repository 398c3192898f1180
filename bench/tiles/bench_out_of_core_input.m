% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function bench_out_of_core_input(file, n)
%BENCH_OUT_OF_CORE_INPUT  An n-by-n double NetCDF variable X (2 GiB at
%   n = 16384), written a strip at a time so that making it stays small.
  pkg load netcdf
  if exist(file, 'file')
    return;
  end
  nccreate(file, 'X', 'Dimensions', {'row', n, 'column', n}, 'Datatype', 'double', 'Format', 'netcdf4', ...
           'ChunkSize', [1024 2048]);
  strip = 1024;
  for r0 = 1:strip:n
    ncwrite(file, 'X', strip_values(r0, min(n, r0 + strip - 1), n), [r0 1]);
  end
end

function X = strip_values(r0, r1, n)
  [c, r] = meshgrid(1:n, r0:r1);
  X = 100 * sin(r / 97) .* cos(c / 61) + mod(r * 7919 + c * 104729, 1009) / 10;
end
