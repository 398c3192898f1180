% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = dy_maxima_adjoint(where, varargin)
%DY_MAXIMA_ADJOINT  Transpose of dy_maxima_forward.
%   X = DY_MAXIMA_ADJOINT(WHERE, MEASURED_0, ..., MEASURED_J-1, LOWPASS): the
%   measurements go back onto their samples, through the transpose of the
%   move onto the pixels (2D), and through the transposed cascade
%   (dy_cascade_adjoint1/2).
  J = numel(varargin) - 1;
  L = varargin{J + 1};
  [M, N] = size(L);
  if M == 1
    D = zeros(J, N);
    for j = 1:J
      D(j, where{j}) = varargin{j};
    end
    X = dy_cascade_adjoint1(L, D);
    return;
  end
  H = zeros(M, N, J);
  V = zeros(M, N, J);
  for j = 1:J
    n = numel(where{j});
    GX = zeros(M, N);
    GY = zeros(M, N);
    GX(where{j}) = varargin{j}(1:n);
    GY(where{j}) = varargin{j}(n + 1:end);
    % dy_edges_align2: HOR_DETAIL moved by (d - 1)/2 rows and d - 1/2
    % columns, VER_DETAIL by the transposed offsets (d = 2^j)
    d = 2 ^ (j - 1);
    rowsH = shiftMatrix(M, (d - 1) / 2);
    colsH = shiftMatrix(N, d - 1/2);
    rowsV = shiftMatrix(M, d - 1/2);
    colsV = shiftMatrix(N, (d - 1) / 2);
    H(:, :, j) = rowsH.' * GX * colsH;
    V(:, :, j) = rowsV.' * GY * colsV;
  end
  X = dy_cascade_adjoint2(L, H, V);
end

function S = shiftMatrix(n, s)
  % (S x)(k) = x(k - s), the half sample the mean of two, edge samples held,
  % as dy_edges_align2 moves a plane along one axis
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
