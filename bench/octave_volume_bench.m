% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function octave_volume_bench(reps)
%OCTAVE_VOLUME_BENCH  Whole calls of the 3-D steps beside the 2-D step, in Octave.
%   OCTAVE_VOLUME_BENCH times DYFWD3 on a 256-by-256-by-256 array beside
%   DYFWD2 on a 4096-by-4096 matrix (the same count of elements), DYREC3 on
%   the planes of DYFWD3, and DYCASCADE3(X, 3) (every detail kept) for the
%   comparison with PyWavelets' swtn in bench/volume_peers.py. Prints the medians in ms and
%   the ratios as a Markdown table; each pair of calls is timed in turn. OCTAVE_VOLUME_BENCH(REPS) takes REPS
%   calls of each (default 5).
%
%   From the project folder, after the build (one thread: parallelFor as
%   built):
%     octave-cli --eval "addpath build/octave-toolbox; addpath bench; octave_volume_bench"
  if nargin < 1
    reps = 5;
  end
  rand('state', 1);
  V = rand(256, 256, 256) * 2 - 1;
  X = rand(4096, 4096) * 2 - 1;
  printf('| call | size | j | median (ms) | ns per element |\n|---|---|---|---|---|\n');
  for j = [1 3]
    [t2, t3] = pair(@() fwd2(X, j), @() fwd3(V, j), reps);
    [L, D1, D2, D3] = dyfwd3(V, j);
    [t3b, tr] = pair(@() fwd3(V, j), @() rec3(L, D1, D2, D3, j), reps);
    clear L D1 D2 D3;
    [L, H, W] = dyfwd2(X, j);
    [t2b, t2r] = pair(@() fwd2(X, j), @() rec2(L, H, W, j), reps);
    clear L H W;
    printf('| dyfwd2 | 4096x4096 | %d | %.1f | %.2f |\n', j, 1e3 * t2, 1e9 * t2 / numel(X));
    printf('| dyfwd3 | 256^3 | %d | %.1f | %.2f |\n', j, 1e3 * t3, 1e9 * t3 / numel(V));
    printf('| dyrec3 | 256^3 | %d | %.1f | %.2f |\n', j, 1e3 * tr, 1e9 * tr / numel(V));
    printf('| dyrec2 | 4096x4096 | %d | %.1f | %.2f |\n', j, 1e3 * t2r, 1e9 * t2r / numel(X));
    printf('| ratios j = %d | dyfwd3 / dyfwd2 per element %.2f | dyrec3 / dyfwd3 %.2f | dyrec2 / dyfwd2 %.2f | |\n', ...
           j, t3 / t2, tr / t3b, t2r / t2b);
  end
  clear X;
  tc = median_time(@() cascade3(V, 3), reps);
  printf('| dycascade3(X, 3) | 256^3 | 0-2 | %.1f | %.2f |\n', 1e3 * tc, 1e9 * tc / numel(V));
end

function fwd2(X, j)
  [L, H, V] = dyfwd2(X, j); %#ok<ASGLU>
end

function rec2(L, H, V, j)
  Y = dyrec2(L, H, V, j); %#ok<NASGU>
end

function rec3(L, D1, D2, D3, j)
  Y = dyrec3(L, D1, D2, D3, j); %#ok<NASGU>
end

function fwd3(V, j)
  [L, D1, D2, D3] = dyfwd3(V, j); %#ok<ASGLU>
end

function cascade3(V, J)
  [L, D1, D2, D3] = dycascade3(V, J); %#ok<ASGLU>
end

% Two calls in turn, REPS times: the medians of each, so that the load of a
% shared machine falls on both alike.
function [ta, tb] = pair(fa, fb, reps)
  times = zeros(2, reps);
  fa();
  fb();
  for r = 1:reps
    tic;
    fa();
    times(1, r) = toc;
    tic;
    fb();
    times(2, r) = toc;
  end
  ta = median(times(1, :));
  tb = median(times(2, :));
end

function t = median_time(f, reps)
  times = zeros(1, reps);
  f();  % warm: the first call's pages
  for r = 1:reps
    tic;
    f();
    times(r) = toc;
  end
  t = median(times);
end
