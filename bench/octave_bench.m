% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function octave_bench(dataDir, pluginDir, outFile, reps, scales, mexDir)
%OCTAVE_BENCH  Whole calls of dyfwd1, dyfwd2, dyinv2 and of the cascades
%   dycascade2 and dyicascade2 as a user makes them, each beside the host's
%   floor (dyfloor: a function that creates and fills the same outputs and
%   does nothing else, with Octave's own arrays; dyfloor_adapter: the same
%   with the outputs made as the native adapter makes them), on the inputs
%   that make_data.py wrote. PLUGINDIR holds what Octave loads (the native
%   entry points, the cascades and the native floors); MEXDIR, if given, the MEX plug-ins renamed mex_NAME and the MEX
%   dyfloor as mex_dyfloor, timed in the same run, and the cascades as M-file
%   chains of them. The calls of one row are made in turn, REPS times each, so
%   that all see the same machine; writes the median of each and the median
%   of the paired differences with the floor (the call's own cost), in
%   milliseconds, one line per system, operation, size and scale (for a
%   cascade: the count of scales).
%   The cascades are also timed back to back, REPS calls of one after the
%   other ('NAME back to back'), as the peers are timed: a cascade hands
%   back hundreds of megabytes of fresh pages, and when the calls around it
%   free as much, the kernel of a virtual machine that reports freed memory
%   to its host (free page reporting) may hand those pages back cold, so the
%   time of the interleaved calls depends on their neighbours.
  addpath(pluginDir);
  hasMex = nargin >= 6 && ~isempty(mexDir);
  if hasMex
    addpath(mexDir);
  end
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
    rowScales = scales;
    if any(strcmp(operation, {'casc2', 'icasc2'}))
      rowScales = 5;  % the count of scales of the cascade rows
    end
    for j = rowScales
      [calls, names, mexOwn] = rowCalls(operation, X, j, hasMex);
      t = timeTogether(calls, reps);
      times = 1000 * median(t, 1);
      for k = 1:numel(names)
        fprintf(out, '%s,%s,%s,%d,%.6f\n', names{k}, operation, sizeName, j, times(k));
      end
      % Own cost: the median of the paired differences with the host's floor.
      fprintf(out, 'own cost,%s,%s,%d,%.6f\n', operation, sizeName, j, 1000 * median(t(:, 1) - t(:, 2)));
      if any(strcmp(operation, {'casc2', 'icasc2'}))
        % The native cascade and its variants, not the floors nor MEX.
        alone = find(~strncmp(names, 'MEX ', 4) & ~ismember(names, {'host floor', 'adapter floor'}));
        for k = alone
          s = timeAlone(calls{k}, reps);
          fprintf(out, '%s back to back,%s,%s,%d,%.6f\n', names{k}, operation, sizeName, j, 1000 * median(s));
          fprintf('%-7s %-10s j=%d  %s back to back %.2f\n', operation, sizeName, j, names{k}, 1000 * median(s));
        end
      end
      if mexOwn
        fprintf(out, 'MEX own cost,%s,%s,%d,%.6f\n', operation, sizeName, j, 1000 * median(t(:, 4) - t(:, 5)));
      end
      fprintf('%-7s %-10s j=%d', operation, sizeName, j);
      for k = 1:numel(names)
        fprintf('  %s %.2f', names{k}, times(k));
      end
      fprintf('\n');
    end
  end
  fclose(out);
end

% The calls of one row and the names of their lines: the call, then its
% floor, for Octave's native layer and, given the MEX plug-ins, for MEX
% (mexOwn: with the MEX floor, fourth and fifth); then any variants of the
% call. The inverse cascade is timed by its default method (exact) and by
% the published one.
function [calls, names, mexOwn] = rowCalls(operation, X, j, hasMex)
  variants = {};
  variantNames = {};
  switch operation
    case 'fwd1'
      calls = {@() take(@dyfwd1, 2, X, j), @() take(@dyfloor, 2, X, j), @() take(@dyfloor_adapter, 2, X, j)};
      mexCalls = {@() take(@mex_dyfwd1, 2, X, j), @() take(@mex_dyfloor, 2, X, j)};
      plugin = 'dyfwd1';
    case 'fwd2'
      calls = {@() take(@dyfwd2, 3, X, j), @() take(@dyfloor, 3, X, j), @() take(@dyfloor_adapter, 3, X, j)};
      mexCalls = {@() take(@mex_dyfwd2, 3, X, j), @() take(@mex_dyfloor, 3, X, j)};
      plugin = 'dyfwd2';
    case 'inv2'
      [L, H, V] = dyfwd2(X, j);
      calls = {@() take(@dyinv2, 1, L, H, V, j), @() take(@dyfloor, 1, L, H, V, j), ...
               @() take(@dyfloor_adapter, 1, L, H, V, j)};
      mexCalls = {@() take(@mex_dyinv2, 1, L, H, V, j), @() take(@mex_dyfloor, 1, L, H, V, j)};
      plugin = 'dyinv2';
    case 'casc2'
      calls = {@() take(@dycascade2, 3, X, j), @() take(@dyfloor, 3, X, j, 'cascade'), ...
               @() take(@dyfloor_adapter, 3, X, j, 'cascade')};
      mexCalls = {@() take(@mexChain2, 3, X, j)};
      plugin = 'dycascade2';
    case 'icasc2'
      [L, H, V] = dycascade2(X, j);
      calls = {@() take(@dyicascade2, 1, L, H, V), @() take(@dyfloor, 1, L, H, V, 'cascade'), ...
               @() take(@dyfloor_adapter, 1, L, H, V, 'cascade')};
      mexCalls = {@() take(@mexIchain2, 1, L, H, V)};
      plugin = 'dyicascade2';
      variants = {@() take(@dyicascade2, 1, L, H, V, 'Method', 'published')};
      variantNames = {'dyicascade2 published'};
  end
  names = {plugin, 'host floor', 'adapter floor'};
  mexOwn = hasMex && numel(mexCalls) >= 2;
  if hasMex
    calls = [calls, mexCalls];
    names = [names, {['MEX ' plugin], 'MEX host floor'}];
    names = names(1:numel(calls));
  end
  if hasMex && strcmp(operation, 'icasc2')
    names{4} = 'MEX dyicascade2 published';  % the M-file chain of MEX calls is the published inverse
  end
  calls = [calls, variants];
  names = [names, variantNames];
end

function take(f, count, varargin)
  % The outputs are taken as a user takes them, then dropped.
  outputs = cell(1, count);
  [outputs{:}] = f(varargin{:});
end

% The time of every call (seconds), one row per repetition.
function t = timeTogether(calls, reps)
  for k = 1:numel(calls)
    calls{k}();  % loads the functions and touches the memory once
  end
  t = zeros(reps, numel(calls));
  for r = 1:reps
    for k = 1:numel(calls)
      start = tic;
      calls{k}();
      t(r, k) = toc(start);
    end
  end
end

% The time of REPS calls of one function made one after the other (seconds).
function t = timeAlone(call, reps)
  call();
  t = zeros(reps, 1);
  for r = 1:reps
    start = tic;
    call();
    t(r) = toc(start);
  end
end

% The cascades as the M-files ran them before they had compiled chains: one
% MEX call per scale, every page copied into place.
function [LOWPASS, HOR_DETAIL, VER_DETAIL] = mexChain2(ARRAY_IN, J)
  [M, N] = size(ARRAY_IN);
  HOR_DETAIL = zeros(M, N, J);
  VER_DETAIL = zeros(M, N, J);
  LOWPASSES = zeros(M, N, J);
  LOWPASS = ARRAY_IN;
  for j = 0:J-1
    [LOWPASS, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1)] = mex_dyfwd2(LOWPASS, j);
    LOWPASSES(:, :, j+1) = LOWPASS;
  end
end

function ARRAY_OUT = mexIchain2(LOWPASS, HOR_DETAIL, VER_DETAIL)
  ARRAY_OUT = LOWPASS;
  for j = size(HOR_DETAIL, 3)-1:-1:0
    ARRAY_OUT = mex_dyinv2(ARRAY_OUT, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
  end
end
