function octave_bench(dataDir, pluginDir, outFile, reps, scales)
%OCTAVE_BENCH  Whole calls of dyfwd1, dyfwd2 and dyinv2 as a user makes them,
%   beside the host's floor (dyfloor: a plug-in that creates the same outputs
%   and does nothing else), on the inputs that make_data.py wrote. Writes one
%   line per system, operation, size and scale with the median of REPS timed
%   calls, in milliseconds.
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
          whole = timeCalls(@() callOutputs(@dyfwd1, 2, X, j), reps);
          floorMs = timeCalls(@() callOutputs(@dyfloor, 2, X, j), reps);
          plugin = 'dyfwd1';
        case 'fwd2'
          whole = timeCalls(@() callOutputs(@dyfwd2, 3, X, j), reps);
          floorMs = timeCalls(@() callOutputs(@dyfloor, 3, X, j), reps);
          plugin = 'dyfwd2';
        case 'inv2'
          [L, H, V] = dyfwd2(X, j);
          whole = timeCalls(@() callOutputs(@dyinv2, 1, L, H, V, j), reps);
          floorMs = timeCalls(@() callOutputs(@dyfloor, 1, L, H, V, j), reps);
          plugin = 'dyinv2';
          clear L H V;
      end
      fprintf(out, '%s,%s,%s,%d,%.6f\n', plugin, operation, sizeName, j, whole);
      fprintf(out, 'host floor,%s,%s,%d,%.6f\n', operation, sizeName, j, floorMs);
      fprintf('%-6s %-10s j=%d  whole %8.2f ms  host floor %8.2f ms\n', plugin, sizeName, j, whole, floorMs);
    end
  end
  fclose(out);
end

function callOutputs(f, count, varargin)
  % The outputs are taken as a user takes them, then dropped.
  outputs = cell(1, count);
  [outputs{:}] = f(varargin{:});
end

function ms = timeCalls(call, reps)
  call();  % loads the plug-in and touches the memory once
  t = zeros(1, reps);
  for r = 1:reps
    start = tic;
    call();
    t(r) = toc(start);
  end
  ms = 1000 * median(t);
end
