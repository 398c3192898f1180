function varargout = dyrec3(varargin)
%DYREC3  Exact inverse of one scale of the undecimated dyadic wavelet transform of a 3-D array.
%   ARRAY_OUT = DYREC3(LOWPASS, DETAIL1, DETAIL2, DETAIL3, SCALE)
%
%   Rebuilds the array from the four planes that DYFWD3 returns at the same
%   scale, taken in that order, exactly: for the outputs of DYFWD3 it returns
%   the input to within 1e-13 times its largest magnitude at every element,
%   the borders included, for every size (1 along any dimension too) and
%   every scale 0 to 30, also where 2^j exceeds a size.
%
%   Inputs, each an M-by-N-by-P real double array of the same size
%     LOWPASS   the smoothed volume, as DYFWD3 returns it.
%     DETAIL1   the difference along dimension 1.
%     DETAIL2   the difference along dimension 2.
%     DETAIL3   the difference along dimension 3.
%     SCALE     the scale j, a real numeric scalar.
%
%   Output
%     ARRAY_OUT M-by-N-by-P array.
%
%   How it works. Along each dimension it takes the exact 1-D inverse of
%   DYREC1 (with H the smoothing of DYFWD1 along a dimension and R the 1-D
%   inverse along it), nested in a fixed order:
%     R1(R2(R3(LOWPASS, H1 H2 DETAIL3), H1 DETAIL2), DETAIL1),
%   each step exact for the planes DYFWD3 makes, since the filterings along
%   different dimensions commute.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) is refused with dyrec3:negativeScale:
%       DYFWD3 maps every array to zero there, so nothing can be rebuilt.
%     - SCALE >= 31 and NaN are refused with the error dyrec3:badScale.
%   Planes of different sizes, or not full double arrays of at most three
%   dimensions, are refused with dyrec3:badInput.
%
%   Inf and NaN in the planes spread as DYREC1 spreads them along each
%   dimension: a few elements around them where the local formulas hold
%   (3*2^j <= each size), more where a dimension is solved as a whole.
%   Nothing fails.
%
%   Example
%     X = rand(20, 16, 12);
%     [L, D1, D2, D3] = dyfwd3(X, 2);
%     Y = dyrec3(L, D1, D2, D3, 2);
%     max(abs(Y(:) - X(:)))                   % below 1e-13, borders included
%
%   See also DYFWD3, DYREC2, DYREC1.
  dy_not_built('dyrec3');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## The exact inverse at every voxel, the borders included, for sizes with
%! ## 1 along a dimension and scales beyond what the sizes allow.
%! for sz = {[5 6 7], [1 4 9], [8 1 1], [3 3 2]}
%!   X = reshape(mod((1:prod(sz{1})) * 0.618, 1) - 0.5, sz{1});
%!   for j = [0 2 5]
%!     [L, D1, D2, D3] = dyfwd3(X, j);
%!     assert(dyrec3(L, D1, D2, D3, j), X, 1e-13);
%!   end
%! end
%!error id=dyrec3:badInput Y = dyrec3(ones(2, 2, 2), ones(2, 2, 2), ones(2, 2, 2), 1);
%!error id=dyrec3:negativeScale Y = dyrec3(ones(2, 2, 2), ones(2, 2, 2), ones(2, 2, 2), ones(2, 2, 2), -1);
