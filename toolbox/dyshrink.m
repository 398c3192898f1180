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

% SPDX-License-Identifier: BSD-3-Clause
