function varargout = dyshrink(varargin)
%DYSHRINK  The compiled shrinkage of DYDENOISE1 and DYDENOISE2 (a plug-in; call those instead).
%   SHRUNK = DYSHRINK(CHILD, PARENT, NOISE, WINDOW, RULE)
%
%   Shrinks the detail plane CHILD of one scale of a cascade with the
%   bivariate rule of Sendur and Selesnick (2002), given PARENT, the plane of
%   the same orientation one scale coarser, which it moves onto CHILD:
%   with RULE = [K ROWS COLUMNS] the parent of (r, c) is PARENT(r - ROWS,
%   c - COLUMNS), the indices clamped to the plane. In units of the noise,
%   y = CHILD / NOISE(1) and p = (moved PARENT) / NOISE(2), each coefficient
%   is kept by the factor max(1 - (K / s) / sqrt(y^2 + p^2), 0), where s is
%   the local standard deviation of the signal in y, sqrt(max(m - 1, 1e-6))
%   from the mean m of y.^2 over a WINDOW-by-WINDOW box (WINDOW samples
%   along a row vector), over its part inside the plane. PARENT = [] gives
%   soft thresholding at K / s. This is the rule of the toolbox's M-file
%   helper, to rounding; only the coefficients within the window are read,
%   so shifting the planes shifts the result, away from the borders.
%
%   Inputs
%     CHILD    M-by-N real full double, finite (a signal: 1-by-N).
%     PARENT   [] or M-by-N real full double, finite.
%     NOISE    the standard deviation of the noise in CHILD, and in PARENT
%              when given: one or two values > 0.
%     WINDOW   the odd side of the window, a whole number >= 1.
%     RULE     [K ROWS COLUMNS]: K > 0, ROWS and COLUMNS whole, 0 to 2^30.
%
%   Output
%     SHRUNK   M-by-N double, the shrunk CHILD.
%
%   Refusals, each with an identifier: dyshrink:badInputCount and
%   :badOutputCount (other than five inputs, more than one output),
%   :badInput (an argument out of its range, the message naming it in
%   brackets) and :outOfMemory. The work is split by columns (the running
%   sums along the rows by rows); every coefficient is computed by the same
%   operations whatever the split. It runs in the IEEE default
%   floating-point mode whatever mode the caller has set.
%
%   Example
%     randn('state', 1);
%     X = kron(magic(8), ones(8)) / 64 + 0.1 * randn(64);
%     [L, H, V] = dycascade2(X, 2);
%     noise = 0.1 * [0.75 0.3];          % DYDENOISE2 computes these from the filters
%     S = dyshrink(H(:, :, 1), H(:, :, 2), noise, 11, [1.6 1 1]);
%     assert(isequal(size(S), [64 64]) && norm(S(:)) < norm(reshape(H(:, :, 1), [], 1)))
%
%   See also DYDENOISE2, DYDENOISE1.
  dy_not_built('dyshrink');

% SPDX-License-Identifier: BSD-3-Clause
%!test
%! ## A constant plane has the local mean y.^2 of its value everywhere, the
%! ## borders included: c (in units of the noise) becomes c - K / s with
%! ## s = sqrt(c^2 - 1), and with a constant parent p, c * (1 - (K / s) / hypot(c, p)).
%! c = 3;  K = 1;  s = sqrt(c^2 - 1);
%! S = dyshrink(c * ones(7, 9), [], 1, 5, [K 0 0]);
%! assert(S, (c - K / s) * ones(7, 9), 1e-12);
%! S = dyshrink(2 * c * ones(7, 9), 8 * ones(7, 9), [2 2], 3, [K 1 2]);
%! assert(S, 2 * c * (1 - (K / s) / hypot(c, 4)) * ones(7, 9), 1e-12);
%!test
%! ## Coefficients well below the noise go to zero; the signs are kept.
%! randn('state', 3);
%! C = randn(32);
%! S = dyshrink(C, [], 1, 5, [3 0 0]);
%! assert(all(S(:) .* C(:) >= 0) && all(abs(S(:)) <= abs(C(:))) && nnz(S) < numel(C));
%!error id=dyshrink:badInput dyshrink(ones(4), [], 1, 2, [1 0 0]);
%!error id=dyshrink:badInput dyshrink(ones(4), ones(3), 1, 3, [1 0 0]);
%!error id=dyshrink:badInputCount dyshrink(ones(4), [], 1, 3);
