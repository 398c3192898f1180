% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function failures = check_thread_bits(counts)
%CHECK_THREAD_BITS  Every compiled function of the toolbox, and the compiled
%   chains through the cascades, at sizes whose calls split over threads,
%   on inputs with infinite and NaN elements among finite ones: for each
%   thread count in COUNTS (dythreads), the bits that one thread gives,
%   NaNs included. Returns the failures, one line each; DY_NUM_THREADS is
%   as it was afterwards.
  saved = getenv('DY_NUM_THREADS');
  restore = onCleanup(@() setenv('DY_NUM_THREADS', saved));
  cases = thread_cases();
  dythreads(1);
  reference = cellfun(@(c) run_case(c), cases(:, 2), 'UniformOutput', false);
  failures = {};
  for count = counts(:).'
    dythreads(count);
    for k = 1:size(cases, 1)
      got = run_case(cases{k, 2});
      for o = 1:numel(got)
        failures = [failures, bits_differ(got{o}, reference{k}{o}, ...
                                          sprintf('%s, output %d, %d threads', cases{k, 1}, o, count))]; %#ok<AGROW>
      end
    end
  end
  printf('check_thread_bits: %d calls, the bits of one thread for %s threads: %s\n', size(cases, 1), ...
         mat2str(counts(:).'), ifelse(isempty(failures), 'the same', 'NOT the same'));
end

% Bit for bit, NaNs too (their sign and payload).
function failures = bits_differ(actual, expected, label)
  failures = {};
  if ~strcmp(class(actual), class(expected)) || ~isequal(size(actual), size(expected))
    failures{1} = sprintf('%s: %s %s, want %s %s', label, class(actual), mat2str(size(actual)), ...
                          class(expected), mat2str(size(expected)));
  elseif isfloat(actual) && any(typecast(actual(:), 'uint64') ~= typecast(expected(:), 'uint64'))
    failures{1} = sprintf('%s: other bits', label);
  elseif ~isfloat(actual) && ~isequal(actual, expected)
    failures{1} = sprintf('%s: other values', label);
  end
end

function out = run_case(c)
  out = cell(1, c{2});
  [out{:}] = c{1}();
end

% {label, {handle, outputs}}: sizes of several ranges per thread.
function cases = thread_cases()
  rand('state', 26);
  x = rand(1, 300007) - 0.5;
  x([7 150001 end - 1]) = [NaN Inf -Inf];
  X = rand(701, 613) - 0.5;
  X(300, 20) = NaN;
  X(5, 600) = -Inf;
  X(700, 310) = Inf;
  [l, d] = dyfwd1(x, 3);
  [L, H, V] = dyfwd2(X, 2);
  [Lc, Hc, Vc] = dycascade2(X, 4);
  [lc, dc] = dycascade1(x, 5);
  M = size(X, 1);
  N = size(X, 2);
  tile = [40 650 30 590];
  scene = X;
  scene(~isfinite(scene)) = 0;
  volume = reshape(scene(1:600, 1:612), 60, 68, 90);
  signal = x;
  signal(~isfinite(signal)) = 0;
  % the conjugate gradients (solve_*) on finite data, where a NaN would not
  % spread over everything
  [Ls, Hs, Vs] = dycascade2(scene, 4);
  Hs(:, :, 1) = 0;
  xs = x;
  xs(~isfinite(xs)) = 0;
  [ls, ds] = dycascade1(xs, 5);
  ds(1, :) = 0;
  R2 = dymaxima2(scene(1:300, 1:280), 3);
  R1 = dymaxima1(xs(1:40000), 4);
  cases = {
    'dyfwd1 j=0', {@() dyfwd1(x, 0), 2}
    'dyfwd1 j=12', {@() dyfwd1(x, 12), 2}
    'dyinv1 j=3', {@() dyinv1(l, d, 3), 1}
    'dyrec1 j=3', {@() dyrec1(l, d, 3), 1}
    'dyrec1 j=17 (solved whole)', {@() dyrec1(l, d, 17), 1}
    'dyfwd2 j=0', {@() dyfwd2(X, 0), 3}
    'dyfwd2 j=5', {@() dyfwd2(X, 5), 3}
    'dyinv2 j=2', {@() dyinv2(L, H, V, 2), 1}
    'dyrec2 j=2', {@() dyrec2(L, H, V, 2), 1}
    'dyrec2 j=9 (solved whole)', {@() dyrec2(L, H, V, 9), 1}
    'dycascade1 J=5', {@() dycascade1(x, 5), 3}
    'dyicascade1 exact', {@() dyicascade1(lc, dc), 1}
    'dyicascade1 published', {@() dyicascade1(lc, dc, 'Method', 'published'), 1}
    'dycascade2 J=4', {@() dycascade2(X, 4), 4}
    'dyicascade2 exact', {@() dyicascade2(Lc, Hc, Vc), 1}
    'dyicascade2 published', {@() dyicascade2(Lc, Hc, Vc, 'Method', 'published'), 1}
    'dytile2', {@() dytile2(X, 4, tile, [M N], [1 1]), 4}
    'dyitile2', {@() dyitile2(Lc, Hc, Vc, tile, [M N], [1 1]), 1}
    'dyrectile2', {@() dyrectile2(Lc, Hc, Vc, tile, [M N], [1 1]), 1}
    'dyedges2 (dyedgemap2)', {@() dyedges2(scene), 1}
    'dydenoise3 (denoise_dydenoise3)', {@() dydenoise3(volume), 2}
    'dydenoise2 Model gsm', {@() dydenoise2(scene, [], 'Model', 'gsm'), 2}
    'dydenoise2 lsq (denoise_dydenoise2, Iterations 3)', {@() dydenoise2(scene, [], 'Method', 'lsq', 'Iterations', 3), 2}
    'dydenoise1 lsq (denoise_dydenoise1, Iterations 3)', {@() dydenoise1(signal, [], 'Method', 'lsq', 'Iterations', 3), 2}
    'dymaxima2 (maxima_dymaxima2)', {@() maxima_values(dymaxima2(scene, 4, 'Threshold', 0.05)), 1}
    'dymaxima1 (maxima_dymaxima1)', {@() maxima_values(dymaxima1(signal, 5)), 1}
    'dylipschitz1 (lipschitz_dylipschitz1)', {@() dylipschitz1(signal), 2}
    'dyicascade2 lsq (solve_dyicascade2)', {@() dyicascade2(Ls, Hs, Vs, 'Method', 'lsq', 'MaxIterations', 3), 2}
    'dyicascade1 lsq (solve_dyicascade1)', {@() dyicascade1(ls, ds, 'Method', 'lsq', 'MaxIterations', 3), 2}
    'dyfrommaxima2 (solve_dyfrommaxima2)', {@() dyfrommaxima2(R2, 'Iterations', 3), 2}
    'dyfrommaxima1 (solve_dyfrommaxima1)', {@() dyfrommaxima1(R1, 'Iterations', 3, 'Start', 'maxima'), 2}
    'dyedges2 with S, NaN and Inf filled (edges_dyedges2)', {@() edges_and_structure(X), 8}
  };
end

% Every value of a maxima representation in one column.
function v = maxima_values(R)
  v = R.lowpass(:);
  for name = {'index', 'position', 'hor', 'ver', 'detail'}
    if isfield(R, name{1})
      v = [v; double(vertcat(R.(name{1}){:}))]; %#ok<AGROW>
    end
  end
end

% dyedges2's E and the planes of S, one output each.
function [E, levels, modulus, angle, maxima, kept, parent, alpha] = edges_and_structure(X)
  [E, S] = dyedges2(X);
  levels = [S.noise S.thresholds];
  modulus = S.modulus;
  angle = S.angle;
  maxima = S.maxima;
  kept = S.kept;
  parent = S.parent;
  alpha = S.alpha;
end
