function octave_bench(dataDir, pluginDir, outFile, reps, scales)
%OCTAVE_BENCH  Whole calls of dyfwd1, dyfwd2 and dyinv2 as a user makes them,
%   beside the host's floor (dyfloor: a plug-in that creates the same outputs
%   and does nothing else), on the inputs that make_data.py wrote. The two
%   are called in turn, REPS times each, so that both see the same machine;
%   writes the median of each and the median of the paired differences (the
%   plug-in's own cost), in milliseconds, one line per system, operation,
%   size and scale.
  addpath(pluginDir);
  manifest = textscan(fopen(fullfile(dataDir, 'manifest.csv')), '%s %f %f %s', 'Delimiter', ',');
  out = fopen(outFile, 'w');
  fprintf(out, 'system,operation,size,j,median_ms\n');
  for e = 1:numel(manifest{1})
    operation = manifest{1}{e};
    M = manifest{2}(e);
    N = manifest{3}(e);
    fid = fopen(fullfile(dataDir, manifest{4}{e}), 'r', 'ieee-le');
    X = reshape(fread(fid, M * N, 'double=>double'), M, N);
    fclose(fid);
    sizeName = sprintf('%dx%d', M, N);
    for j = scales
      switch operation
        case 'fwd1'
          [whole, floorMs, own] = timePair(@() callOutputs(@dyfwd1, 2, X, j), ...
                                           @() callOutputs(@dyfloor, 2, X, j), reps);
          plugin = 'dyfwd1';
        case 'fwd2'
          [whole, floorMs, own] = timePair(@() callOutputs(@dyfwd2, 3, X, j), ...
                                           @() callOutputs(@dyfloor, 3, X, j), reps);
          plugin = 'dyfwd2';
        case 'inv2'
          [L, H, V] = dyfwd2(X, j);
          [whole, floorMs, own] = timePair(@() callOutputs(@dyinv2, 1, L, H, V, j), ...
                                           @() callOutputs(@dyfloor, 1, L, H, V, j), reps);
          plugin = 'dyinv2';
          clear L H V;
      end
      fprintf(out, '%s,%s,%s,%d,%.6f\n', plugin, operation, sizeName, j, whole);
      fprintf(out, 'host floor,%s,%s,%d,%.6f\n', operation, sizeName, j, floorMs);
      fprintf(out, 'own cost,%s,%s,%d,%.6f\n', operation, sizeName, j, own);
      fprintf('%-6s %-10s j=%d  whole %8.2f ms  host floor %8.2f ms  own %8.2f ms\n', plugin, sizeName, j, ...
              whole, floorMs, own);
    end
  end
  fclose(out);
end

function callOutputs(f, count, varargin)
  % The outputs are taken as a user takes them, then dropped.
  outputs = cell(1, count);
  [outputs{:}] = f(varargin{:});
end

function [a, b, difference] = timePair(callA, callB, reps)
  callA();  % loads the plug-ins and touches the memory once
  callB();
  ta = zeros(1, reps);
  tb = zeros(1, reps);
  for r = 1:reps
    start = tic;
    callA();
    ta(r) = toc(start);
    start = tic;
    callB();
    tb(r) = toc(start);
  end
  a = 1000 * median(ta);
  b = 1000 * median(tb);
  difference = 1000 * median(ta - tb);
end
