function X = dy_atrous_adjoint(Y, taps, j, dim)
%DY_ATROUS_ADJOINT  Transpose of one dilated convolution with mirrored borders.
%   X = DY_ATROUS_ADJOINT(Y, TAPS, J, DIM) applies to Y the transpose of the
%   filtering that DYFWD1 and DYFWD2 do along the dimension DIM (1: down the
%   columns, 2: along the rows) with the five taps TAPS spaced 2^J apart:
%   y(k) = sum_i TAPS(i+1) * x(m(k + (2-i)*2^J)), where m mirrors an index
%   into 0 .. N-1 with the edge samples repeated and continues with period
%   2N. Every other dimension is processed at once.
%
%   The transpose correlates with the reversed taps and folds the mirrored
%   extension back onto the signal. Both steps are taken on one period of
%   2N samples: each tap's shift is reduced modulo 2N first, so a spacing
%   far beyond the length costs no more than a small one. J < 0 gives
%   zeros, the transpose of a forward that maps everything to zero.
  sz = size(Y);
  N = size(Y, dim);
  if N == 0 || j < 0
    X = zeros(sz);
    return;
  end
  period = 2 * N;
  spacing = mod(2^fix(j), period);
  k = (0:N-1).';
  if dim == 1
    buffer = zeros([period, sz(2:end)]);
  else
    buffer = zeros([sz(1), period, sz(3:end)]);
  end
  for i = 0:numel(taps)-1
    if taps(i+1) == 0
      continue;
    end
    target = mod(k + mod((2 - i) * spacing, period), period) + 1;
    if dim == 1
      buffer(target, :, :) = buffer(target, :, :) + taps(i+1) * Y;
    else
      buffer(:, target, :) = buffer(:, target, :) + taps(i+1) * Y;
    end
  end
  if dim == 1
    X = buffer(1:N, :, :) + buffer(period:-1:N+1, :, :);
  else
    X = buffer(:, 1:N, :) + buffer(:, period:-1:N+1, :);
  end
end
