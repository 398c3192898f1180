% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function c = dy_maxima_forward(X, J, where)
%DY_MAXIMA_FORWARD  What the maxima of DYMAXIMA1/2 record of a signal or image X.
%   C = DY_MAXIMA_FORWARD(X, J, WHERE) runs the forward cascade of X over the
%   scales 0 .. J-1 (dy_forward_cascade1/2) and returns the cell
%   {MEASURED_0, ..., MEASURED_J-1, LOWPASS}: for a 1-by-N signal
%   MEASURED_j = DETAIL(j+1, WHERE{j+1}) as a column (WHERE holds the
%   DETAIL's own samples), for an image [GX(WHERE{j+1}); GY(WHERE{j+1})]
%   with GX, GY the detail planes moved onto the pixels (dy_edges_align2),
%   and the LOWPASS of scale J-1. dy_maxima_adjoint is its transpose.
  c = cell(1, J + 1);
  if size(X, 1) == 1
    f = dy_forward_cascade1(X, J);
    for j = 1:J
      c{j} = f{2}(j, where{j}).';
    end
  else
    f = dy_forward_cascade2(X, J);
    for j = 1:J
      [GX, GY] = dy_edges_align2(f{2}(:, :, j), f{3}(:, :, j), j - 1);
      c{j} = [GX(where{j}); GY(where{j})];
      c{j} = c{j}(:);
    end
  end
  c{J + 1} = f{1};
end
