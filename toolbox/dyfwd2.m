%DYFWD2  One forward scale of the undecimated dyadic wavelet transform of a matrix.
%   [LOWPASS, HOR_DETAIL, VER_DETAIL] = DYFWD2(ARRAY_IN, SCALE)
%
%   Filters the matrix ARRAY_IN at the scale j with the quadratic spline
%   filters of Mallat and Zhong, dilated a trous (taps 2^j samples apart,
%   nothing subsampled), with mirrored borders.
%
%   Inputs
%     ARRAY_IN    M-by-N real double matrix (full; a complex matrix is
%                 accepted and only its real part is read).
%     SCALE       the scale j, a real numeric scalar.
%
%   Outputs, each M-by-N
%     LOWPASS     ARRAY_IN smoothed along both axes (5-tap filter H).
%     HOR_DETAIL  the difference along the rows, i.e. along the second index
%                 (the column index c): responds to vertical edges.
%     VER_DETAIL  the difference along the columns, i.e. along the first
%                 index (the row index r): responds to horizontal edges.
%                 Both detail planes are filtered from the unsmoothed input;
%                 sqrt(HOR_DETAIL.^2 + VER_DETAIL.^2) is the gradient modulus.
%
%   Scale rules
%     - SCALE is truncated toward zero: 1.9 gives j = 1, -0.5 gives j = 0.
%     - A scale of -1 or less (-Inf too) means tap spacing 0: each plane is
%       the input times the filter's last tap, 0.0, so all three planes are
%       +0 wherever ARRAY_IN is finite and NaN where it is Inf or NaN.
%     - The largest scale a size allows with these 5-tap filters is the
%       largest j with M >= 2*2^j and N >= 2*2^j. Beyond it the mirror image
%       of the matrix continues periodically and the call is still served.
%     - SCALE >= 31 and NaN are refused with the error dyfwd2:badScale.
%
%   Example
%     X = magic(16);
%     [L, H, V] = dyfwd2(X, 1);
%     G = sqrt(H.^2 + V.^2);          % edge strength at scale 1
%     Y = dyinv2(L, H, V, 1);         % equals X away from the borders
%
%   See also DYINV2, DYFWD1, DYCASCADE2, DYICASCADE2.
