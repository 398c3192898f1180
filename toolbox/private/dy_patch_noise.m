% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function sigma = dy_patch_noise(X)
%DY_PATCH_NOISE  The noise level of the image X from its patches: the square
%   root of the smallest eigenvalue of the covariance of its 5-by-5 patches,
%   taken every STRIDE pixels along each axis (3, or more so that at most
%   about 2^13 are taken), divided by 1 - sqrt(25 / n) for n patches, the
%   amount by which the smallest eigenvalue of n samples of white noise
%   falls short (Marchenko and Pastur). Texture and edges raise some
%   directions of the patches' covariance and leave the least one to the
%   noise (after Pyatykh, Hesser and Zheng, 2013), where estimates from
%   finest details rise with the texture. NaN when X is smaller than a
%   patch or yields fewer than 100 patches.
  side = 5;
  [M, N] = size(X);
  stride = max(3, ceil(sqrt(max(M - side + 1, 0) * max(N - side + 1, 0) / 2^13)));
  [R, C] = ndgrid(1:stride:M-side+1, 1:stride:N-side+1);
  n = numel(R);
  if n < 100
    sigma = NaN;
    return;
  end
  [dr, dc] = ndgrid(0:side-1, 0:side-1);
  P = X((R(:) + (C(:) - 1) * M) + (dr(:).' + dc(:).' * M));   % a patch per row
  R = [];
  C = [];
  P = P - mean(P, 1);
  lambda = min(eig((P.' * P) / (n - 1)));
  sigma = sqrt(max(lambda, 0)) / (1 - sqrt(side^2 / n));
end
