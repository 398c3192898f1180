function varargout = dyrec2(varargin)
%DYREC2  Exact inverse of one scale of the undecimated dyadic wavelet transform of a matrix.
%   ARRAY_OUT = DYREC2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)
%
%   Rebuilds the matrix from the three planes that DYFWD2 returns at the same
%   scale, taken in that order, exactly: for the outputs of DYFWD2 it returns
%   the input to within 1e-13 times its largest magnitude at every element,
%   the borders included, for every size (1-by-1, 1-by-N, M-by-1, ...) and
%   every scale 0 to 30, also where 2^j exceeds the size.
%
%   Inputs, each an M-by-N real double matrix of the same size
%     LOWPASS     the smoothed plane, as DYFWD2 returns it.
%     HOR_DETAIL  the difference along the rows, i.e. along the second index.
%     VER_DETAIL  the difference along the columns, i.e. along the first index.
%     SCALE       the scale j, a real numeric scalar.
%
%   Output
%     ARRAY_OUT   M-by-N matrix.
%
%   How it works. Along each axis DYFWD2 filters the signal mirrored with
%   period 2N, and its planes continue about their own centre, -(1 + d')/2
%   with d' = 2^j mod 2N, which leaves |d'| or |2N - d'| positions per
%   period undetermined. Away from them the perfect-reconstruction synthesis
%   (the filters of DYINV2 with 7/128 in the place of 0.054685) is exact;
%   next to them a one-sided formula is; d' = 0 and d' = N have closed forms.
%   Where no sample lies far enough from them (large scales: 3*min(d', 2N-d')
%   > N) that axis is solved as a whole, by least squares on cyclic banded
%   normal equations. In 2D the result is the mean of the two orders (rows
%   then columns, columns then rows), which treats both detail planes alike
%   and equals the synthesis of DYINV2 (with 7/128) inside.
%
%   DYREC2 or DYINV2?
%     DYREC2 is exact everywhere and is the inverse to use for processing:
%     denoising, enhancement, any change of the coefficients followed by a
%     reconstruction. DYINV2 is the published inverse, kept bit for bit: it
%     mirrors the planes like the signal, so it errs near the borders (up to
%     a large part of the range in the first rows and columns) and by about
%     4e-5 inside. Use DYINV2 only to reproduce results made with it.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) is refused with dyrec2:negativeScale:
%       DYFWD2 maps every matrix to zero there, so nothing can be rebuilt.
%     - SCALE >= 31 and NaN are refused with the error dyrec2:badScale.
%   Planes of different sizes, or not full double matrices, are refused with
%   dyrec2:badInput.
%
%   Inf and NaN in the planes. Where both axes use local formulas (3*2^j <= M
%   and 3*2^j <= N, for instance) an Inf or NaN coefficient makes NaN or Inf
%   of at most 11-by-11 elements around it and leaves the rest exact. An axis
%   solved as a whole spreads it along that axis: over the rows or columns of
%   its cycle, up to the whole matrix. Nothing fails.
%
%   Example
%     X = rand(64, 48);
%     [L, H, V] = dyfwd2(X, 2);
%     Y = dyrec2(L, H, V, 2);
%     max(abs(Y(:) - X(:)))                  % below 1e-13, borders included
%     Z = dyinv2(L, H, V, 2);
%     max(abs(Z(:) - X(:)))                  % the published inverse: large at the borders
%
%   See also DYFWD2, DYINV2, DYREC1, DYICASCADE2.
  dy_not_built('dyrec2');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## DYREC2 undoes DYFWD2 at every element, the borders included, for rows,
%! ## columns, one element and scales beyond the size.
%! for shape = {[1 1], [1 7], [9 1], [5 12], [33 20]}
%!   X = rand(shape{1});
%!   for j = [0 2 5 30]
%!     [L, H, V] = dyfwd2(X, j);
%!     assert(dyrec2(L, H, V, j), X, 1e-13);
%!   end
%! end
%!test
%! ## Both detail planes are treated alike: the transposed planes, HOR_DETAIL
%! ## and VER_DETAIL exchanged, give the transposed matrix.
%! X = rand(10, 14);  j = 1;
%! [L, H, V] = dyfwd2(X, j);
%! H(3, 4) = H(3, 4) + 1;               % no longer the transform of a matrix
%! Y = dyrec2(L, H, V, j);
%! assert(dyrec2(L.', V.', H.', j), Y.', 1e-14);
%!error <dyrec2 requires a scale of 0 or more> Y = dyrec2(ones(4), ones(4), ones(4), -1);
%!error id=dyrec2:badScale Y = dyrec2(ones(4), ones(4), ones(4), 31);
%!error id=dyrec2:badInput Y = dyrec2(ones(4), ones(4), ones(4, 3), 1);
%!demo
%! ## The two inverses of one scale: DYINV2 errs in a frame along the borders,
%! ## DYREC2 is exact to rounding everywhere.
%! X = rand(64, 48);  j = 2;
%! [L, H, V] = dyfwd2(X, j);
%! floorAt = @(E) log10(max(abs(E), 1e-17));
%! clf;
%! subplot(1, 2, 1);  imagesc(floorAt(dyinv2(L, H, V, j) - X), [-17 0]);  axis image;
%! title('log10 |dyinv2 - X|');
%! subplot(1, 2, 2);  imagesc(floorAt(dyrec2(L, H, V, j) - X), [-17 0]);  axis image;
%! title('log10 |dyrec2 - X|');
%! colorbar;
