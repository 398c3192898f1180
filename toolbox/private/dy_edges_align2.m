% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [GX, GY] = dy_edges_align2(H, V, j)
% The detail planes of scale j moved onto the pixels of the image.
% At scale j the LOWPASS before it stands (2^j - 1)/2 samples toward the start
% along both axes (each forward step centres its 4-tap smoothing half a tap
% spacing ahead), and the 2-tap difference of scale j adds half its spacing
% along its own axis: HOR_DETAIL(r, c) belongs to the point
% (r + (2^j - 1)/2, c + 2^j - 1/2), VER_DETAIL(r, c) to (r + 2^j - 1/2,
% c + (2^j - 1)/2). Both offsets are multiples of 1/2, so one average of two
% neighbours does the sub-pixel part. GX is the derivative along the rows
% (the second index), GY along the columns, each on the pixel grid.
  d = 2 ^ j;
  GX = shiftPlane(H, (d - 1) / 2, d - 1/2);
  GY = shiftPlane(V, d - 1/2, (d - 1) / 2);
end

function Q = shiftPlane(P, sr, sc)
  % Q(r, c) = P(r - sr, c - sc), linear between samples, edge samples held.
  Q = shiftAxis(P, sr, 1);
  Q = shiftAxis(Q, sc, 2);
end

function Q = shiftAxis(P, s, dim)
  n = size(P, dim);
  whole = floor(s);
  idx = min(max((1:n) - whole, 1), n);
  if dim == 1
    Q = P(idx, :);
  else
    Q = P(:, idx);
  end
  if s > whole
    % the point half a sample further toward the start
    prev = min(max((1:n) - whole - 1, 1), n);
    if dim == 1
      Q = 0.5 * (Q + P(prev, :));
    else
      Q = 0.5 * (Q + P(:, prev));
    end
  end
end
