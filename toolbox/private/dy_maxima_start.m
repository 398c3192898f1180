% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function x = dy_maxima_start(lowpass, J, how, where, data)
% Where the conjugate gradients of DYFROMMAXIMA1/2 start. lowpass is the
% LOWPASS of the last scale (1-by-N for a signal).
% 'shift': the smooth signal or image that the LOWPASS describes, moved
%   onto the samples, (2^J - 1)/2 of them (its filters each centre their
%   taps half a spacing ahead), edge samples held.
% 'inverse': the exact inverse cascade (DYICASCADE1/2, 'exact') of the
%   LOWPASS with every detail zero.
% 'maxima': the exact inverse cascade of the LOWPASS and the details that
%   the maxima record, each on its sample (an image's on the sample its
%   moved value starts from), zero elsewhere: the first step of the
%   alternating projections of the published method.
  [M, N] = size(lowpass);
  switch how
    case 'shift'
      s = (2 ^ J - 1) / 2;
      x = shiftAxis(lowpass, s, 2);
      if M > 1, x = shiftAxis(x, s, 1); end
    case 'inverse'
      if M == 1
        x = dyicascade1(lowpass, zeros(J, N), 'Method', 'exact');
      else
        zero = zeros(M, N, J);
        x = dyicascade2(lowpass, zero, zero, 'Method', 'exact');
      end
    case 'maxima'
      if M == 1
        D = zeros(J, N);
        for j = 1:J
          D(j, where{j}) = data{j};
        end
        x = dyicascade1(lowpass, D, 'Method', 'exact');
      else
        H = zeros(M, N, J);
        V = zeros(M, N, J);
        for j = 1:J
          d = 2 ^ (j - 1);
          [r, c] = ind2sub([M N], where{j});
          n = numel(r);
          % dy_edges_align2 moved HOR_DETAIL by (d - 1)/2 rows and d - 1/2
          % columns, VER_DETAIL by the transposed offsets
          at = @(rr, cc) min(max(rr, 1), M) + (min(max(cc, 1), N) - 1) * M;
          plane = zeros(M, N);
          plane(at(r - floor((d - 1) / 2), c - floor(d - 1/2))) = data{j}(1:n);
          H(:, :, j) = plane;
          plane = zeros(M, N);
          plane(at(r - floor(d - 1/2), c - floor((d - 1) / 2))) = data{j}(n + 1:end);
          V(:, :, j) = plane;
        end
        x = dyicascade2(lowpass, H, V, 'Method', 'exact');
      end
  end
end

function Q = shiftAxis(P, s, dim)
  n = size(P, dim);
  whole = floor(s);
  idx = min(max((1:n) - whole, 1), n);
  prev = min(max((1:n) - whole - 1, 1), n);
  if dim == 1
    Q = P(idx, :);
    if s > whole, Q = 0.5 * (Q + P(prev, :)); end
  else
    Q = P(:, idx);
    if s > whole, Q = 0.5 * (Q + P(:, prev)); end
  end
end
