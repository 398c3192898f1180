function op = dymaxima_operator(sizes, J)
% The forward cascade (DYFWD1 or DYFWD2 at the scales 0 .. J-1) with its
% detail planes moved onto the samples of the input (dyedges_align2), as
% sparse matrices along each axis, so that the same linear map and its
% exact adjoint can be applied (dymaxima_apply). sizes is [M N] for a
% matrix; a signal is a 1-by-N matrix. For scale j:
%   GX = op(j+1).rowsGX * L * op(j+1).colsGX     (derivative along the rows;
%                                                 for a signal, its DETAIL unmoved)
%   GY = op(j+1).rowsGY * L * op(j+1).colsGY     (derivative along the columns)
%   next L = op(j+1).rowsL * L * op(j+1).colsL
% where L is the LOWPASS before scale j (the input for j = 0).
  M = sizes(1);
  N = sizes(2);
  h5 = [0.125, 0.375, 0.375, 0.125, 0.0];
  g5 = [0.0, 2.0, -2.0, 0.0, 0.0];
  op = struct('rowsGX', {}, 'colsGX', {}, 'rowsGY', {}, 'colsGY', {}, 'rowsL', {}, 'colsL', {});
  for j = 0:J - 1
    d = 2 ^ j;
    sHalf = (d - 1) / 2;
    sFull = d - 1/2;
    HN = frameMatrix(h5, d, N); GN = frameMatrix(g5, d, N);
    if M > 1
      HM = frameMatrix(h5, d, M); GM = frameMatrix(g5, d, M);
      op(j + 1).rowsGX = shiftMatrix(M, sHalf);
      op(j + 1).rowsGY = shiftMatrix(M, sFull) * GM;
      op(j + 1).rowsL = HM;
    else
      % a signal: no filtering along its one row
      op(j + 1).rowsGX = speye(1);
      op(j + 1).rowsGY = sparse(1, 1);
      op(j + 1).rowsL = speye(1);
    end
    % along the rows a plane is filtered as P * A.' for the column filter A
    if M > 1
      op(j + 1).colsGX = (shiftMatrix(N, sFull) * GN).';
    else
      % a signal keeps the DETAIL's own samples: scale 0 needs no half
      % sample mean, which would tie every sample to its second neighbours
      op(j + 1).colsGX = GN.';
    end
    if M > 1
      op(j + 1).colsGY = shiftMatrix(N, sHalf).';
    else
      op(j + 1).colsGY = sparse(N, N);
    end
    op(j + 1).colsL = HN.';
  end
end

function A = frameMatrix(F, d, n)
  % y(k) = sum_i F(i) * xm(k + (2 - i) d), i = 0 .. 4 (0-based), as the
  % core's dilated convolution, xm the mirror with period 2n
  k = (0:n - 1)';
  rows = []; cols = []; vals = [];
  for i = 0:4
    if F(i + 1) == 0, continue; end
    p = mod(k + (2 - i) * d, 2 * n);
    p(p >= n) = 2 * n - 1 - p(p >= n);
    rows = [rows; k + 1]; cols = [cols; p + 1]; vals = [vals; repmat(F(i + 1), n, 1)];
  end
  A = sparse(rows, cols, vals, n, n);
end

function S = shiftMatrix(n, s)
  % (S x)(k) = x(k - s), the half sample by the mean of two, edges held
  whole = floor(s);
  k = (1:n)';
  a = min(max(k - whole, 1), n);
  if s > whole
    b = min(max(k - whole - 1, 1), n);
    S = sparse([k; k], [a; b], 0.5, n, n);
  else
    S = sparse(k, a, 1, n, n);
  end
end
