% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function R = dy_maxima_reference1(x, J, threshold, form)
%DY_MAXIMA_REFERENCE1  The maxima representation of a signal as DYMAXIMA1
%   computed it in M-file code, over DYFWD1: the route that the compiled
%   maxima_dymaxima1 follows to the bit. x is the checked double row, J the
%   scales, THRESHOLD the fraction of each scale's largest modulus, FORM as
%   DY_READ_SIGNAL gives it.
  N = numel(x);
  % The work in units where x's largest magnitude is in (1/2, 1]: no
  % overflow, and c*x gives the same maxima with c times the values for any
  % power of two c.
  [x, k] = dy_unit_scale(x);
  R = struct('kind', 'dymaxima1', 'size', [1 N], 'J', J, 'lowpass', [], ...
             'position', {cell(1, J)}, 'detail', {cell(1, J)});
  L = x;
  for j = 1:J
    [next, G] = dyfwd1(L, j - 1);
    m = abs(G);
    if N >= 3
      before = [-inf, m(1:end-1)];
      after = [m(2:end), -inf];
      inner = m > before & m >= after;
      % and the other sample of a peak two samples wide, within 1 % of it
      % (the two lobes of a spike on a slope)
      twin = (m >= 0.99 * after & [inner(2:end), false] & m >= before) | ...
             (m >= 0.99 * before & [false, inner(1:end-1)] & m >= after);
      inner = inner | twin;
    else
      inner = m == max(m);
    end
    pos = find(inner & m > threshold * max(m));
    R.position{j} = pos(:) + 2 ^ (j - 1) - 1/2;
    R.detail{j} = cast(dy_times_pow2(G(pos)', k), form.outputClass);
    L = next;
  end
  R.lowpass = dy_give_back(dy_times_pow2(L, k), form);
  if form.column
    R.size = [N 1];
  end
end
