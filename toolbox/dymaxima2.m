function R = dymaxima2(X, J, varargin)
%DYMAXIMA2  Multiscale edge representation of an image: its wavelet modulus maxima.
%   R = DYMAXIMA2(X, J)
%   R = DYMAXIMA2(X, J, 'Threshold', T)
%
%   Runs the forward cascade over the scales 0 .. J-1 (DYCASCADE2), moves
%   every scale's detail planes onto the pixels of X, and keeps, per scale,
%   the modulus maxima along the gradient angle with the two detail values
%   there, and the LOWPASS of the last scale. DYFROMMAXIMA2 rebuilds the
%   image from R alone.
%
%   Inputs
%     X   M-by-N real matrix (converted with double()), finite.
%     J   number of scales, a whole number >= 1 with 2*2^(J-1) <= min(M, N).
%
%   Name-value options
%     'Threshold'  keep only the maxima whose modulus exceeds T times the
%                  largest modulus of their scale. Default 0 (every maximum).
%
%   Output: a struct with the fields
%     kind      'dymaxima2'
%     size      [M N]
%     J         the number of scales
%     lowpass   M-by-N, the LOWPASS of scale J-1 as DYCASCADE2 returns it
%     index     1-by-J cell; index{j+1} the linear indices (uint32, column)
%               of the pixels that are maxima at scale j
%     hor, ver  1-by-J cells; hor{j+1}, ver{j+1} the derivative along the
%               rows and along the columns at those pixels (HOR_DETAIL and
%               VER_DETAIL of scale j moved onto the pixels, as DYEDGES2 does)
%   Only the maxima are stored per scale, so R is small where edges are few.
%
%   Example
%     X = peaks(128);
%     R = dymaxima2(X, 4);
%     Y = dyfrommaxima2(R, 'Iterations', 20);
%
%   See also DYFROMMAXIMA2, DYMAXIMA1, DYEDGES2, DYCASCADE2.
  p = inputParser();
  p.FunctionName = 'dymaxima2';
  p.addRequired('X', @(v) (isnumeric(v) || islogical(v)) && ismatrix(v) && isreal(v) && ~isempty(v));
  p.addRequired('J', @(v) isnumeric(v) && isscalar(v) && isreal(v) && v >= 1 && v == fix(v));
  p.addParameter('Threshold', 0, @(v) isnumeric(v) && isscalar(v) && v >= 0);
  try
    p.parse(X, J, varargin{:});
  catch err
    error('dymaxima2:badInput', '%s', err.message);
  end
  X = double(X);
  [M, N] = size(X);
  if 2 * 2 ^ (J - 1) > min(M, N)
    error('dymaxima2:scaleTooLarge', 'dymaxima2: J = %d needs at least %d rows and columns, X is %d-by-%d', ...
          J, 2 * 2 ^ (J - 1), M, N);
  end
  if ~all(isfinite(X(:)))
    error('dymaxima2:notFinite', 'dymaxima2: X must be finite');
  end
  [L, H, V] = dycascade2(X, J);
  R = struct('kind', 'dymaxima2', 'size', [M N], 'J', J, 'lowpass', L, ...
             'index', {cell(1, J)}, 'hor', {cell(1, J)}, 'ver', {cell(1, J)});
  for j = 0:J - 1
    [GX, GY] = dyedges_align2(H(:, :, j + 1), V(:, :, j + 1), j);
    MOD = sqrt(GX .^ 2 + GY .^ 2);
    idx = find(dyedges_nms2(MOD, GX, GY, p.Results.Threshold * max(MOD(:))));
    R.index{j + 1} = uint32(idx);
    R.hor{j + 1} = GX(idx);
    R.ver{j + 1} = GY(idx);
  end
end
