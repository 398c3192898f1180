function varargout = dyfwd3(varargin)
%DYFWD3  One scale of the undecimated dyadic wavelet transform of a 3-D array.
%   [LOWPASS, DETAIL1, DETAIL2, DETAIL3] = DYFWD3(ARRAY_IN, SCALE)
%   LOWPASS = DYFWD3(ARRAY_IN, SCALE), [LOWPASS, DETAIL1] = ... : the first
%   planes alone, the same bits.
%
%   Filters a volume (or a stack of images) once at the scale j, with the
%   filters of DYFWD1 along each dimension: LOWPASS is the 5-tap lowpass
%   along dimensions 1, 2 and 3; DETAILk is the 5-tap detail filter along
%   dimension k alone, the gradient of the smoothed volume along k (as
%   HOR_DETAIL and VER_DETAIL of DYFWD2 are in 2-D). Borders are mirrored
%   with the edge samples repeated, as in DYFWD1 and DYFWD2.
%
%   Inputs
%     ARRAY_IN  M-by-N-by-P real double array (an M-by-N matrix is one page).
%     SCALE     the scale j, a real numeric scalar.
%
%   Outputs, each M-by-N-by-P
%     LOWPASS   the smoothed volume.
%     DETAIL1   the difference along dimension 1 (down the columns).
%     DETAIL2   the difference along dimension 2 (along the rows).
%     DETAIL3   the difference along dimension 3 (across the pages).
%
%   Order of operations (fixed, so that results repeat to the bit). Each
%   filtering is the 1-D step of DYFWD1 on every line of one dimension:
%   DETAILk filters ARRAY_IN along dimension k; LOWPASS filters along
%   dimension 3, then along dimension 2 of that, then along dimension 1 of
%   that. DETAIL1(:, n, p) is thus the DETAIL of DYFWD1 on ARRAY_IN(:, n, p)',
%   bit for bit, and likewise along the other dimensions.
%
%   Scale rules (those of DYFWD2 along each dimension)
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) means tap spacing 0: each plane is
%       the input times the filter's last tap, 0.0, so all four planes are
%       +0 wherever ARRAY_IN is finite and NaN where it is Inf or NaN.
%     - The largest scale a size allows along a dimension of size S is the
%       largest j with S >= 2*2^j. Beyond it the mirror image continues
%       periodically along that dimension and the call is still served.
%     - SCALE >= 31 and NaN are refused with the error dyfwd3:badScale.
%   Arrays of more than three dimensions, and arrays that are not full
%   double ones, are refused with dyfwd3:badInput.
%
%   Inf and NaN in ARRAY_IN give NaN wherever the dilated filters reach
%   them along a line, as the 1-D step does; nothing fails.
%
%   Example
%     X = rand(32, 24, 16);
%     [L, D1, D2, D3] = dyfwd3(X, 1);
%     size(D3)                                % 32 24 16
%     Y = dyrec3(L, D1, D2, D3, 1);
%     max(abs(Y(:) - X(:)))                   % below 1e-13: the exact inverse
%
%   See also DYREC3, DYFWD2, DYFWD1, DYCASCADE3.
  dy_not_built('dyfwd3');

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! ## A ramp along dimension 1: DETAIL1 is 2*2^j wherever k+2^j stays inside
%! ## (as DYFWD1 gives it), DETAIL2 and DETAIL3 are zero, LOWPASS lies 2^j/2
%! ## ahead where the taps stay inside; a constant keeps LOWPASS and has no
%! ## details, the borders included.
%! X = repmat((1:24).', [1 5 4]);
%! for j = 0:2
%!   d = 2^j;  k = d+1 : 24-2*d;
%!   [L, D1, D2, D3] = dyfwd3(X, j);
%!   assert(D1(1:24-d, :, :), 2 * d * ones(24-d, 5, 4));
%!   assert(~any(D2(:)) && ~any(D3(:)));
%!   assert(L(k, :, :), X(k, :, :) + d/2);
%! end
%! [L, D1, D2, D3] = dyfwd3(7 * ones(3, 1, 6), 4);
%! assert(isequal(L, 7 * ones(3, 1, 6)) && ~any([D1(:); D2(:); D3(:)]));
%!test
%! ## The first planes alone are the same bits as all four.
%! X = reshape(mod((1:210) * 0.618, 1), 5, 6, 7);
%! [L, D1, D2, D3] = dyfwd3(X, 1);
%! [L1, E1] = dyfwd3(X, 1);
%! assert(isequal(L, L1) && isequal(D1, E1));
%!error id=dyfwd3:badScale dyfwd3(ones(4, 4, 4), 31);
%!error id=dyfwd3:badScale dyfwd3(ones(4, 4, 4), NaN);
%!error id=dyfwd3:badInput dyfwd3(ones(2, 2, 2, 2), 1);
