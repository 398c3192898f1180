% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function lipschitz_bench(toolboxDir, pluginDir, varargin)
% Lipschitz exponents from dylipschitz1 on the four singularities, clean and
% with white noise of 1 % of the signal's range: every singularity at five
% sub-sample positions, 20 noise draws each. Prints per case the share of
% signals where exactly one singularity is found within 2 samples (and none
% elsewhere), the mean and the largest error of its exponent.
%   octave-cli --eval "addpath bench/edges; lipschitz_bench('toolbox', 'build-octave')"
  addpath(toolboxDir);
  addpath(pluginDir);
  extra = varargin;
  n = 1024;
  t = 1:n;
  kinds = {'Dirac', -1, @(t, t0) double(abs(t - t0) < 0.5)
           'step', 0, @(t, t0) double(t > t0)
           '|t|^0.5', 0.5, @(t, t0) sqrt(abs(t - t0))
           'kink |t|', 1, @(t, t0) abs(t - t0)};
  centres = [400, 400.25, 400.5, 511.7, 620.9];
  printf('| singularity | noise | found | mean error | largest error | target |\n|---|---|---|---|---|---|\n');
  for i = 1:size(kinds, 1)
    for noisy = [false true]
      errs = [];
      found = 0;
      total = 0;
      for t0 = centres
        x = kinds{i, 3}(t, t0);
        if strcmp(kinds{i, 1}, 'Dirac'), x = double(t == round(t0)); end
        draws = 1;
        if noisy, draws = 20; end
        for d = 1:draws
          y = x;
          if noisy
            randn('state', 1000 * d + round(10 * t0));
            y = x + 0.01 * (max(x) - min(x)) * randn(size(x));
          end
          [P, A] = dylipschitz1(y, extra{:});
          total = total + 1;
          near = abs(P - t0) <= 2;
          if nnz(near) == 1 && numel(P) == 1
            found = found + 1;
            errs(end + 1) = abs(A(near) - kinds{i, 2});
          end
        end
      end
      target = '0.1';
      if noisy, target = '0.15'; end
      if noisy && kinds{i, 2} == 1, target = '-'; end
      if isempty(errs), errs = NaN; end
      printf('| %s | %s | %d/%d | %.3f | %.3f | %s |\n', kinds{i, 1}, ifelse(noisy, '1 %', 'none'), found, total, ...
             mean(errs), max(errs), target);
    end
  end
end

function v = ifelse(c, a, b)
  if c, v = a; else, v = b; end
end
