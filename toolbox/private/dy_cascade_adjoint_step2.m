% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = dy_cascade_adjoint_step2(X, HOR, VER, j)
%DY_CASCADE_ADJOINT_STEP2  One scale of DY_CASCADE_ADJOINT2: the transpose of
%   the forward step of scale j (DYFWD2) applied to the LOWPASS X of scale
%   j + 1 and the detail planes HOR and VER of scale j, each M-by-N.
%   DY_CASCADE_ADJOINT2 is this step from the coarsest scale down. The
%   sums are formed in place, one term held beside them at a time.
  [h, g] = dy_filter_taps();
  down = dy_atrous_adjoint(dy_atrous_adjoint(X, h, j, 2).', h, j, 2);
  down += dy_atrous_adjoint(VER.', g, j, 2);
  X = down.';
  down = [];
  X += dy_atrous_adjoint(HOR, g, j, 2);
end
