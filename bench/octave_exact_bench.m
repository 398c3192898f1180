% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function octave_exact_bench(reps)
%OCTAVE_EXACT_BENCH  Whole calls of the exact inverses beside the published ones, in Octave.
%   OCTAVE_EXACT_BENCH times DYREC2 beside DYINV2 on the same 2048-by-2048
%   planes and DYREC1 beside DYINV1 on the same 1-by-2^22 signals, called in
%   turn, at the scales 0 ... 6 and two large ones (the largest the local
%   formulas serve and the one above, which solves every axis as a whole),
%   and prints the medians in ms and their ratio as a Markdown table.
%   OCTAVE_EXACT_BENCH(REPS) takes REPS calls of each (default 9).
%
%   From the project folder, after tools/build-octave:
%     octave-cli --eval "addpath toolbox; addpath bench; octave_exact_bench"
  if nargin < 1
    reps = 9;
  end
  rand('state', 1);
  n = 2048;
  L = rand(n) * 2 - 1; H = rand(n) * 2 - 1; V = rand(n) * 2 - 1;
  x = rand(1, 2^22) * 2 - 1; d = rand(1, 2^22) * 2 - 1;
  printf('| plug-ins | size | j | published (ms) | exact (ms) | exact / published |\n');
  printf('|---|---|---|---|---|---|\n');
  for j = [0:6, 9, 10]
    [tp, te] = pair(@() dyinv2(L, H, V, j), @() dyrec2(L, H, V, j), reps);
    printf('| dyrec2 / dyinv2 | 2048x2048 | %d | %.1f | %.1f | %.2f |\n', j, 1e3 * tp, 1e3 * te, te / tp);
  end
  for j = [0:6, 20, 21]
    [tp, te] = pair(@() dyinv1(x, d, j), @() dyrec1(x, d, j), reps);
    printf('| dyrec1 / dyinv1 | 1x4194304 | %d | %.1f | %.1f | %.2f |\n', j, 1e3 * tp, 1e3 * te, te / tp);
  end
end

% Medians of calls made in turn, so that both see the same machine.
function [published, exact] = pair(callPublished, callExact, reps)
  tp = zeros(1, reps);
  te = zeros(1, reps);
  for r = 1:reps
    t = tic; y = callPublished(); tp(r) = toc(t); clear y;
    t = tic; y = callExact(); te(r) = toc(t); clear y;
  end
  published = median(tp);
  exact = median(te);
end
