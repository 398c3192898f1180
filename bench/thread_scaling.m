% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function thread_scaling(toolbox, csvFile, reps, counts)
%THREAD_SCALING  The scaling of the calls of the threads' targets over the
%   thread counts COUNTS (dythreads), beside the threaded floor of dyfwd2
%   (dyfloor_threaded, on the path): for each call, REPS rounds in which
%   every count makes one call in turn (interleaved, so that a slower
%   moment of a shared machine falls on every count alike), the median of
%   each count's times. Checks that every count gives the bits of one
%   thread. Prints a table and writes one line per call and count to
%   CSVFILE: call,threads,median_ms,ratio_to_one.
  addpath(toolbox);
  counts = unique(counts);
  saved = getenv('DY_NUM_THREADS');
  restore = onCleanup(@() setenv('DY_NUM_THREADS', saved));
  rand('state', 1);
  X = rand(2048);
  x = rand(1, 2^22);
  small = rand(64);
  noisy = rand(512) + 0.1 * randn(512);
  [L, H, V] = dyfwd2(X, 1);
  [Lc, Hc, Vc] = dycascade2(X, 5);
  calls = {
    'dyfwd2 2048x2048', @() dyfwd2(X, 1), 3, 'at most 0.35'
    'dyinv2 2048x2048', @() dyinv2(L, H, V, 1), 1, 'at most 0.35'
    'dyrec2 2048x2048', @() dyrec2(L, H, V, 1), 1, 'at most 0.35'
    'dycascade2(X, 5) 2048x2048', @() dycascade2(X, 5), 3, 'at most 0.35'
    'dyicascade2 5 scales 2048x2048', @() dyicascade2(Lc, Hc, Vc), 1, 'at most 0.35'
    'dyfwd1 2^22', @() dyfwd1(x, 1), 2, 'at most 0.5'
    'dydenoise2 512x512', @() dydenoise2(noisy, 0.1), 1, 'at most 0.5'
    'dyedges2 2048x2048', @() dyedges2(X), 1, 'at most 0.5'
    'dyfwd2 64x64', @() dyfwd2(small, 1), 3, 'at most 1.15'
    'floor of dyfwd2 2048x2048', [], 3, ''
  };
  fid = fopen(csvFile, 'w');
  fprintf(fid, 'call,threads,median_ms,ratio_to_one\n');
  printf('| call | %s | 8 threads / 1 | target |\n', strjoin(arrayfun(@(c) sprintf('%d threads (ms)', c), counts, ...
                                                                 'UniformOutput', false), ' | '));
  printf('|---|%s---|---|\n', repmat('---|', 1, numel(counts)));
  for k = 1:size(calls, 1)
    [name, fn, nout, target] = calls{k, :};
    times = zeros(reps, numel(counts));
    first = {};
    for r = 1:reps + 1
      for c = 1:numel(counts)
        dythreads(counts(c));
        out = cell(1, nout);
        if isempty(fn)
          t = tic;
          [out{:}] = dyfloor_threaded(X, counts(c));
          elapsed = toc(t);
        else
          t = tic;
          [out{:}] = fn();
          elapsed = toc(t);
        end
        if r == 1
          % The first round warms up, and checks the bits.
          if c == 1
            first = out;
          elseif ~isequal(cellfun(@(p) typecast(double(p(:)), 'uint64'), out, 'UniformOutput', false), ...
                          cellfun(@(p) typecast(double(p(:)), 'uint64'), first, 'UniformOutput', false))
            error('thread_scaling:bits', '%s: %d threads give other bits than %d', name, counts(c), counts(1));
          end
        else
          times(r - 1, c) = 1e3 * elapsed;
        end
        clear out;
      end
    end
    medians = median(times, 1);
    for c = 1:numel(counts)
      fprintf(fid, '%s,%d,%.3f,%.3f\n', name, counts(c), medians(c), medians(c) / medians(1));
    end
    eight = find(counts == 8, 1);
    ratio = '';
    if ~isempty(eight)
      ratio = sprintf('%.2f', medians(eight) / medians(1));
    end
    printf('| `%s` | %s | %s | %s |\n', name, strjoin(arrayfun(@(m) sprintf('%.2f', m), medians, ...
                                                             'UniformOutput', false), ' | '), ratio, target);
  end
  fclose(fid);
  dythreads(0);
end
