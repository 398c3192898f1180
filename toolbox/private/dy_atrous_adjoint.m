% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = dy_atrous_adjoint(Y, taps, j, dim)
%DY_ATROUS_ADJOINT  Transpose of one dilated convolution with mirrored borders.
%   X = DY_ATROUS_ADJOINT(Y, TAPS, J, DIM) applies to the matrix Y the
%   transpose of the filtering that DYFWD1 and DYFWD2 do along the dimension
%   DIM (1: down the columns, 2: along the rows) with the five taps TAPS
%   spaced d = 2^J apart: y(k) = sum_i TAPS(i+1) * x(m(k + (2-i)*d)), where
%   m mirrors an index into 0 .. N-1 with the edge samples repeated and
%   continues with period 2N. Every other row or column is processed at
%   once.
%
%   The transpose correlates with the reversed taps and folds the mirrored
%   extension back onto the signal. Only the spacing modulo 2N matters,
%   since the extension has that period. When 2*d <= N every extended
%   index lies within one mirror image of the signal and the fold is two
%   short reversed runs; otherwise the sums are taken on one whole period
%   of 2N samples and folded from there. J < 0 gives zeros, the transpose
%   of a forward that maps everything to zero.
  if dim == 1
    X = along_rows(Y.', taps, j).';
  else
    X = along_rows(Y, taps, j);
  end
end

function X = along_rows(Y, taps, j)
  [M, N] = size(Y);
  if N == 0 || j < 0
    X = zeros(M, N);
    return;
  end
  period = 2 * N;
  d = mod(2^fix(j), period);
  if 2 * d <= N
    % Column p + 2d + 1 of Z holds the extended index p, -2d <= p < N + 2d.
    Z = zeros(M, N + 4 * d);
    for i = 0:numel(taps)-1
      if taps(i+1) ~= 0
        first = (4 - i) * d + 1;
        Z(:, first:first+N-1) = Z(:, first:first+N-1) + taps(i+1) * Y;
      end
    end
    X = Z(:, 2*d+1:2*d+N);
    if d > 0
      X(:, 1:2*d) = X(:, 1:2*d) + Z(:, 2*d:-1:1);
      X(:, N-2*d+1:N) = X(:, N-2*d+1:N) + Z(:, N+4*d:-1:N+2*d+1);
    end
    return;
  end
  buffer = zeros(M, period);
  k = 0:N-1;
  for i = 0:numel(taps)-1
    if taps(i+1) ~= 0
      target = mod(k + mod((2 - i) * d, period), period) + 1;
      buffer(:, target) = buffer(:, target) + taps(i+1) * Y;
    end
  end
  X = buffer(:, 1:N) + buffer(:, period:-1:N+1);
end
