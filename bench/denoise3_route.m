% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function denoise3_route(toolbox, threads)
%DENOISE3_ROUTE  DYDENOISE3's compiled route (one call of the chain
%   denoise_dydenoise3) beside the M-file route it replaced (private
%   dy_denoise_reference3: DYFWD3, DYREC3 and DY_BISHRINK3 called scale by
%   scale from M-file code), both from the same parsed options and units,
%   noise level estimated, on a 128^3 volume (a ball, a step, a ramp and
%   noise 0.2); medians of 5 interleaved calls at each count of THREADS
%   (default [1 8], through DYTHREADS: the M-file route's plug-ins take them
%   too). Prints the times, their ratio and whether the bits agree. TOOLBOX
%   is the toolbox folder.
  if nargin < 2
    threads = [1 8];
  end
  privateFolder = fullfile(toolbox, 'private');
  addpath(toolbox);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  previous = dythreads();
  restoreThreads = onCleanup(@() dythreads(previous));
  randn('state', 1);
  n = 128;
  [x, y, z] = ndgrid(linspace(-1, 1, n));
  X = double(x.^2 + y.^2 + z.^2 < 0.5) + 0.5 * (x > 0.2) + 0.3 * z + 0.2 * randn(size(x));
  options = dy_denoise_options('dydenoise3', n, {}, 4);
  before = @() dy_denoise_unit(@dy_denoise_reference3, X, options, 5);
  after = @() denoise_dydenoise3(X, struct('Scales', options.Scales, 'Window', 5, 'SIGMA', options.SIGMA));
  reps = 5;
  for count = threads
    dythreads(count);
    [a, sa] = after();
    [b, sb] = before();
    same = isequal(typecast(a(:), 'uint64'), typecast(b(:), 'uint64')) && sa == sb;
    [tb, ta] = deal(zeros(1, reps));
    for r = 1:reps
      t = tic; before(); tb(r) = toc(t);
      t = tic; after(); ta(r) = toc(t);
    end
    printf('%d^3, %d thread(s): M-file route %8.1f ms  compiled route %8.1f ms  ratio %.2f  (medians of %d interleaved calls; %s)\n', ...
           n, count, 1e3 * median(tb), 1e3 * median(ta), median(ta) / median(tb), reps, ifelse_text(same));
  end
end

function text = ifelse_text(same)
  if same
    text = 'same bits';
  else
    text = 'OTHER BITS';
  end
end
