% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function MAX = dy_edges_nms2(MOD, GX, GY, floorValue, outsideLow)
% Non-maximum suppression along the gradient (GX, GY): a pixel is a maximum
% when its strength MOD exceeds floorValue, is larger than MOD one pixel
% ahead along the gradient and at least MOD one pixel behind (bilinear
% between the neighbours), so a plateau two pixels wide keeps one of them.
% A neighbour outside the image is the nearest pixel inside, so a border
% pixel whose gradient leaves the image is no maximum; with outsideLow true
% it counts as lower than any strength instead, so that the border keeps
% its maxima (for the maxima representation, whose rebuilt borders need
% them).
  if nargin < 5, outsideLow = false; end
  [M, N] = size(MOD);
  len = sqrt(GX .^ 2 + GY .^ 2);   % the gradient's own length: MOD may be another strength
  len(len == 0) = 1;
  ux = GX ./ len;
  uy = GY ./ len;
  [C, R] = meshgrid(1:N, 1:M);
  ahead = sampleBilinear(MOD, R + uy, C + ux);
  behind = sampleBilinear(MOD, R - uy, C - ux);
  if outsideLow
    outside = @(r, c) r < 1 | r > M | c < 1 | c > N;
    ahead(outside(R + uy, C + ux)) = -Inf;
    behind(outside(R - uy, C - ux)) = -Inf;
  end
  MAX = MOD > floorValue & MOD > ahead & MOD >= behind;
end

function v = sampleBilinear(P, r, c)
  [M, N] = size(P);
  r = min(max(r, 1), M);
  c = min(max(c, 1), N);
  r0 = min(floor(r), M - 1); c0 = min(floor(c), N - 1);
  if M == 1, r0 = ones(size(r)); end
  if N == 1, c0 = ones(size(c)); end
  fr = r - r0; fc = c - c0;
  r1 = min(r0 + 1, M); c1 = min(c0 + 1, N);
  v = (1 - fr) .* ((1 - fc) .* P(r0 + (c0 - 1) * M) + fc .* P(r0 + (c1 - 1) * M)) + ...
      fr .* ((1 - fc) .* P(r1 + (c0 - 1) * M) + fc .* P(r1 + (c1 - 1) * M));
end
