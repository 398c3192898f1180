% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function maxima_route(toolbox)
%MAXIMA_ROUTE  DYMAXIMA2 at 1024x1024, J = 4, and DYLIPSCHITZ1 on 2^16
%   samples: the compiled routes (the chains maxima_dymaxima2 and
%   lipschitz_dylipschitz1) beside the M-file routes they replaced (private
%   dy_maxima_reference2 and dy_lipschitz_reference1), from the same checked
%   arguments; medians of three interleaved calls after one of each, one
%   Octave, one thread. Prints the times, their ratio and whether the bits
%   agree. TOOLBOX is the toolbox folder.
  privateFolder = fullfile(toolbox, 'private');
  addpath(toolbox);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  dythreads(1);
  restoreThreads = onCleanup(@() dythreads(0));
  randn('state', 1);
  [r, c] = ndgrid(1:1024, 1:1024);
  X = double(hypot(r - 400, c - 600) < 250) + (r + c) / 4096 + 0.05 * randn(1024);
  t = 1:2^16;
  x = cumsum(randn(1, 2^16)) / 256 + (t > 20000.5) + sqrt(abs(t - 41000.3)) / 64 + 0.01 * randn(1, 2^16);
  [xs, form] = dy_read_signal('dylipschitz1', 'x', x);
  opt = struct('Scales', [], 'Threshold', 8, 'MinStrength', 0.02, 'NoiseLevel', []);
  cases = {
    'dymaxima2 1024x1024 J=4', @() dy_maxima_reference2(X, 4, 0, 'double'), @() dymaxima2(X, 4), 1
    'dylipschitz1 2^16 samples', @() dy_lipschitz_reference1(xs, opt, form), @() dylipschitz1(x), 3
  };
  for k = 1:rows(cases)
    [name, before, after, count] = cases{k, :};
    [want, got] = deal(cell(1, count));
    [want{:}] = before();
    [got{:}] = after();
    assert(isequal(want, got), '%s: not the same results', name);
    [tb, ta] = deal(zeros(1, 3));
    for rep = 1:3
      s = tic; [want{:}] = before(); tb(rep) = toc(s);
      s = tic; [got{:}] = after(); ta(rep) = toc(s);
    end
    printf('%-28s M-file route %9.1f ms  compiled route %8.1f ms  ratio %.3f  (medians of 3 interleaved calls; same results)\n', ...
           name, 1e3 * median(tb), 1e3 * median(ta), median(ta) / median(tb));
  end
end
