% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = sample_matrix(M, N, seed, kind)
%SAMPLE_MATRIX  An M-by-N matrix of random doubles for the suite, the same
%   for the same SEED. KIND 'special' (the default) spreads the magnitudes
%   over many binades and puts Inf, -Inf, NaN and -0 among them; 'finite'
%   gives plain standard normal values.
  if nargin < 4
    kind = 'special';
  end
  randn('state', seed);
  rand('state', seed);
  X = randn(M, N);
  if strcmp(kind, 'finite') || isempty(X)
    return;
  end
  X = X .* 2 .^ round(8 * randn(M, N));
  specials = [Inf, -Inf, NaN, -0];
  count = max(1, round(numel(X) / 25));
  where = randperm(numel(X));
  where = where(1:min(count, numel(X)));
  X(where) = specials(1 + mod(0:numel(where) - 1, numel(specials)));
end
