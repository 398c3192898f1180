% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [X, k] = dy_unit_scale(X)
%DY_UNIT_SCALE  X in units where its largest finite magnitude is in (1/2, 1].
%   [U, K] = dy_unit_scale(X) returns U = X * 2^-K, the power of two K
%   picked from the largest finite magnitude of X (0 for an X without a
%   finite nonzero element, which is returned as it is). The multiplication
%   is a single correctly rounded one, so for c = 2^m with c*X exact,
%   dy_unit_scale(c*X) gives the same U bit for bit and K + m: a tool that
%   works on U and gives its results in X's units back through
%   dy_times_pow2(RESULT, K) gives exactly c times the results for X, with
%   no overflow where X's values are near realmax nor underflow where they
%   are near realmin. NaN and Inf elements stay NaN and Inf.
  top = max(abs([max(X(:)), min(X(:))]));   % max and min leave NaN out
  if ~isempty(top) && isinf(top)
    top = max(abs(X(isfinite(X))));
  end
  k = 0;
  if isempty(top) || top == 0
    return;
  end
  [f, e] = log2(top);
  k = e - (f == 0.5);
  if k ~= 0
    X = dy_times_pow2(X, -k);
  end
end
