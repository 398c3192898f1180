% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function Z = dy_shrunk_scales3(X, J, gains, window)
%DY_SHRUNK_SCALES3  The volume rebuilt by DYREC3 from the detail volumes of
%   DYCASCADE3(X, J), each shrunk with the bivariate rule in 3-D
%   (DY_BISHRINK3) given its parent (the same detail one scale coarser),
%   one scale at a time from the coarsest, as DY_SHRUNK_SCALES2 does it in
%   2-D; GAINS(j+1) is the noise level of scale j. The details of scale j
%   are made from X again, so that only one scale and the parents of the
%   next are held.
  Z = lowpass_of(X, J);
  parents = {0, 0, 0};
  for j = J-1:-1:0
    details = cell(1, 3);
    [~, details{:}] = dyfwd3(lowpass_of(X, j), j);
    if j < J-1
      parentNoise = gains(j+2);
      % Above the 2-D value: the box of neighbours in 3-D holds more
      % coefficients, and the local level it gives is steadier (2.4 measured
      % best on synthetic volumes, 0.1 to 0.4 noise).
      constant = 2.4;
    else
      parentNoise = 1;  % the coarsest scale has no parent: soft thresholding
      constant = sqrt(2);
    end
    for k = 1:3
      shrunk = dy_bishrink3(details{k}, parents{k}, gains(j+1), parentNoise, window, constant);
      parents{k} = 0;
      if j > 0
        % The response of scale j is centred 2^(j-1) samples further along
        % its difference than that of scale j - 1, and 2^(j-2) further along
        % its smoothing (1 from scale 1 to scale 0).
        shifts = 2^max(j-2, 0) * ones(1, 3);
        shifts(k) = 2^(j-1);
        parents{k} = shifted(details{k}, shifts);
      end
      details{k} = shrunk;
    end
    Z = dyrec3(Z, details{:}, j);
  end
end

function L = lowpass_of(X, j)
% The LOWPASS that enters scale j of the cascade of X.
  L = X;
  for i = 0:j-1
    L = dyfwd3(L, i);
  end
end

function B = shifted(A, shifts)
% B(r, c, p) = A(r - shifts(1), c - shifts(2), p - shifts(3)), the edges repeated.
  [M, N, P] = size(A);
  B = A(min(max((1:M) - shifts(1), 1), M), min(max((1:N) - shifts(2), 1), N), min(max((1:P) - shifts(3), 1), P));
end
