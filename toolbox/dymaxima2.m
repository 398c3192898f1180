% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [R, varargout] = dymaxima2(X, J, varargin)
%DYMAXIMA2  Multiscale edge representation of an image: its wavelet modulus maxima.
%   R = DYMAXIMA2(X, J)
%   R = DYMAXIMA2(X, J, 'Threshold', T)
%
%   Runs the forward cascade over the scales 0 .. J-1 (DYCASCADE2), moves
%   every scale's detail planes onto the pixels of X, and keeps, per scale,
%   the modulus maxima along the gradient angle with the two detail values
%   there, and the LOWPASS of the last scale. A neighbour outside the image
%   counts as lower than any modulus, so the border pixels keep their
%   maxima (and the rebuilt border is as good as the rest). DYFROMMAXIMA2 rebuilds the
%   image from R alone.
%
%   Inputs
%     X   M-by-N real matrix, finite, of class double, single, uint8,
%         uint16, int16 or logical (computed as double(X)), or an
%         M-by-N-by-3 colour image: R is then a 1-by-3 struct array, one
%         representation per channel, which DYFROMMAXIMA2 takes whole.
%     J   number of scales, a whole number from 0 to 31 with
%         2*2^(J-1) <= min(M, N) (J = 0 keeps X itself and no maxima).
%
%   For c = 2^k, c*X gives the same indices and c times the values.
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
%               (single for a single X, as are hor and ver)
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
%     assert(numel(R.index) == 4 && isa(R.index{1}, 'uint32') && isequal(R.lowpass, dycascade2(X, 4)))
%     Y = dyfrommaxima2(R, 'Iterations', 20);
%     assert(10 * log10(range(X(:))^2 / mean((Y(:) - X(:)).^2)) > 40)     % PSNR in dB
%
%   See also DYFROMMAXIMA2, DYMAXIMA1, DYEDGES2, DYCASCADE2.
  dy_check_output_count('dymaxima2', nargout, {'R'});
  if nargin < 2
    error('dymaxima2:badInput', 'dymaxima2 requires an image X and the number of scales J [X, J]');
  end
  [X, form] = dy_read_image('dymaxima2', 'X', X);
  J = dy_check_scale_count('dymaxima2', J);
  threshold = dy_maxima_threshold('dymaxima2', varargin);
  [M, N, C] = size(X);
  if 2 * 2 ^ (J - 1) > min(M, N)
    error('dymaxima2:scaleTooLarge', 'dymaxima2: J = %d needs at least %d rows and columns, X is %d-by-%d', ...
          J, 2 * 2 ^ (J - 1), M, N);
  end
  if ~all(isfinite(X(:)))
    error('dymaxima2:notFinite', 'dymaxima2: X must be finite');
  end
  for c = 1:C
    R(c) = maximaOfPlane(X(:, :, c), J, threshold, form.outputClass);
  end
end

function R = maximaOfPlane(X, J, threshold, outputClass)
  % The cascade, the planes moved onto the pixels, the modulus and its
  % maxima are compiled (private/maxima_dymaxima2), in units where X's
  % largest magnitude is in (1/2, 1]: no overflow, and c*X gives the same
  % maxima with c times the values for any power of two c.
  [M, N] = size(X);
  try
    [L, index, hor, ver, counts] = maxima_dymaxima2(X, J, threshold);
  catch err
    dy_not_built('dymaxima2', err, 'maxima_dymaxima2');
  end
  R = struct('kind', 'dymaxima2', 'size', [M N], 'J', J, 'lowpass', cast(L, outputClass), ...
             'index', {cell(1, J)}, 'hor', {cell(1, J)}, 'ver', {cell(1, J)});
  if J > 0
    R.index = mat2cell(uint32(index), counts, 1).';
    R.hor = mat2cell(cast(hor, outputClass), counts, 1).';
    R.ver = mat2cell(cast(ver, outputClass), counts, 1).';
  end
end

%!test
%! ## A vertical step between the columns 16 and 17: at every scale one
%! ## maximum a row, on the step, and no vertical derivative there; a
%! ## constant image has no maxima.
%! X = zeros(32);  X(:, 17:end) = 1;
%! R = dymaxima2(X, 3);
%! assert(strcmp(R.kind, 'dymaxima2') && R.J == 3 && isequal(R.size, [32 32]));
%! for j = 1:3
%!   [r, c] = ind2sub([32 32], double(R.index{j}));
%!   assert(isequal(sort(r).', 1:32) && all(c == 16 | c == 17));
%!   assert(all(R.hor{j} > 0) && ~any(R.ver{j}));
%! end
%! assert(all(cellfun(@isempty, dymaxima2(ones(32), 3).index)));
%!test
%! ## c = 2^k times X: the same indices and c times the values; colour gives
%! ## one representation per channel; a single X gives single values.
%! X = peaks(48);
%! R = dymaxima2(X, 3);
%! R2 = dymaxima2(2 * X, 3);
%! assert(isequal(R2.index, R.index) && isequal(R2.hor, cellfun(@(h) 2 * h, R.hor, 'UniformOutput', false)));
%! Rc = dymaxima2(cat(3, X, X.', -X), 3);
%! assert(isequal(size(Rc), [1 3]) && isequal(Rc(1), R) && isequal(Rc(2).index, dymaxima2(X.', 3).index));
%! Rs = dymaxima2(single(X), 3);
%! assert(isa(Rs.lowpass, 'single') && isa(Rs.hor{1}, 'single'));
%!error id=dymaxima2:scaleTooLarge R = dymaxima2(ones(8), 4);
%!error id=dymaxima2:badShape R = dymaxima2(ones(8, 8, 2), 2);
