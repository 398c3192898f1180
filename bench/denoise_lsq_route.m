% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function denoise_lsq_route(toolbox)
%DENOISE_LSQ_ROUTE  The 'lsq' method of DYDENOISE2 and DYDENOISE1, compiled
%   into their chains, beside the M-file route it replaced (private
%   dy_denoise_reference2/1 over dy_cgls_scales2 and dy_cgls), both from the
%   same parsed options and units, noise level estimated; the least of
%   three interleaved calls, one Octave, the threads in force. Prints the
%   times, their ratio and the relative difference of the results.
%   TOOLBOX is the toolbox folder.
  privateFolder = fullfile(toolbox, 'private');
  addpath(toolbox);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  rand('state', 7);
  randn('state', 7);
  X = rand(1024) + 0.1 * randn(1024);
  x = X(1:2^18);
  %        caller, input, route, largest J, window, iterations, the length the default J is from
  cases = {'dydenoise2', X, @dy_denoise_reference2, 5, 15, 1, 1024
           'dydenoise2', X, @dy_denoise_reference2, 5, 15, 5, 1024
           'dydenoise1', x, @dy_denoise_reference1, 6, 31, 5, numel(x)};
  for k = 1:rows(cases)
    [caller, Z, route, largest, window, K, shortest] = cases{k, :};
    args = {[], 'Method', 'lsq', 'Iterations', K};
    options = dy_denoise_options(caller, shortest, args, largest);
    [tb, ta] = deal(Inf);
    for r = 1:3
      tic; want = dy_denoise_unit(route, Z, options, window); tb = min(tb, toc);
      tic; got = feval(caller, Z, args{:}); ta = min(ta, toc);
    end
    printf('%s %s, Iterations %d: M-file route %.3f s, compiled %.3f s (%.2f), relative difference %.1e\n', caller, ...
           mat2str(size(Z)), K, tb, ta, ta / tb, norm(got(:) - want(:)) / norm(want(:)));
  end
end
