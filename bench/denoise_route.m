% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function denoise_route(toolbox)
%DENOISE_ROUTE  DYDENOISE2's compiled route (one call of the chain
%   denoise_dydenoise2 per channel) beside the M-file route it replaced
%   (private dy_denoise_reference2: the one-scale plug-ins and DYSHRINK
%   called scale by scale from M-file code), both from the same parsed
%   options and units, with the noise level estimated; medians of
%   interleaved calls, one Octave, one thread. Prints the times, their
%   ratio and whether the bits agree. TOOLBOX is the toolbox folder.
  privateFolder = fullfile(toolbox, 'private');
  addpath(toolbox);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  randn('state', 1);
  for n = [512 16]
    X = kron(magic(8), ones(n / 8)) / 64 + 0.1 * randn(n);
    options = dy_denoise_options('dydenoise2', n, {}, 5);
    chain = @(U, o, w) denoise_dydenoise2(U, struct('Scales', o.Scales, 'Window', w, 'SIGMA', o.SIGMA));
    before = @() dy_denoise_unit(@dy_denoise_reference2, X, options, 15);
    after = @() chain(X, options, 15);
    reps = 15 + 400 * (n < 64);
    [tb, ta] = deal(zeros(1, reps));
    assert(isequal(before(), after()));
    for r = 1:reps
      t = tic; before(); tb(r) = toc(t);
      t = tic; after(); ta(r) = toc(t);
    end
    printf('%4dx%-4d M-file route %8.3f ms  compiled route %8.3f ms  ratio %.2f  (medians of %d interleaved calls; same bits)\n', ...
           n, n, 1e3 * median(tb), 1e3 * median(ta), median(ta) / median(tb), reps);
  end
end
