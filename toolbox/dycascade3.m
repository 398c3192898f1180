% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [LOWPASS, DETAIL1, DETAIL2, DETAIL3, varargout] = dycascade3(ARRAY_IN, J, varargin)
%DYCASCADE3  Forward dyadic wavelet cascade of a 3-D array over the scales 0 .. J-1.
%   [LOWPASS, DETAIL1, DETAIL2, DETAIL3] = DYCASCADE3(ARRAY_IN, J)
%
%   Applies DYFWD3 at scale 0 to ARRAY_IN, then at scale 1 to the LOWPASS of
%   scale 0, and so on up to scale J-1, in one compiled call that answers
%   Ctrl-C between scales; the results are those of the DYFWD3 calls, bit for
%   bit.
%
%   Inputs
%     ARRAY_IN  M-by-N-by-P array (a volume: MRI, CT, microscopy; or a
%               video), or an M-by-N matrix (one page): double, single,
%               uint8, uint16, int16 or logical, real and full. The work is
%               done in double: an integer or logical ARRAY_IN gives the
%               results of double(ARRAY_IN), bit for bit, and a single one
%               gives those results as single.
%     J         the number of scales, a whole number from 0 to 31.
%
%   Outputs, single for a single ARRAY_IN and double otherwise
%     LOWPASS   M-by-N-by-P, the LOWPASS of the last scale (ARRAY_IN for J = 0).
%     DETAILk   M-by-N-by-P-by-J; DETAILk(:,:,:,j+1) is the difference along
%               dimension k at scale j.
%   Only the outputs asked for are made.
%
%   Scale j needs each size S >= 2*2^j to stay within one mirror image;
%   beyond it DYFWD3 continues the mirror periodically and still serves the
%   call. DYICASCADE3 undoes the cascade, exactly. Other classes, complex or
%   sparse input, more than three dimensions and any other J are refused
%   with an error dycascade3:badClass, :complexInput, :sparseInput,
%   :badShape or :badScaleCount; J is checked first.
%
%   Example
%     V = rand(40, 32, 24);
%     [L, D1, D2, D3] = dycascade3(V, 3);
%     assert(isequal(size(D1), [40 32 24 3]))
%     G = sqrt(D1.^2 + D2.^2 + D3.^2);       % gradient modulus per scale
%     Y = dyicascade3(L, D1, D2, D3);
%     assert(max(abs(Y(:) - V(:))) < 1e-12)
%
%   See also DYICASCADE3, DYFWD3, DYREC3, DYCASCADE2, DYDENOISE3.
  dy_check_output_count('dycascade3', nargout, {'LOWPASS', 'DETAIL1', 'DETAIL2', 'DETAIL3'});
  if nargin ~= 2
    error('dycascade3:badInput', 'dycascade3 requires two input arguments [ARRAY_IN J]');
  end
  % J first: a refused count reads, converts and allocates nothing.
  J = dy_check_scale_count('dycascade3', J);
  outputClass = dy_check_class('dycascade3', 'ARRAY_IN', ARRAY_IN, 'image');
  if ndims(ARRAY_IN) > 3
    error('dycascade3:badShape', 'dycascade3 requires ARRAY_IN to be an M-by-N-by-P array, not %s', ...
          dy_size_text(size(ARRAY_IN)));
  end
  X = double(ARRAY_IN);
  [M, N, P] = size(X);
  pages = cell(1, max(nargout, 1) - 1);
  if J == 0
    LOWPASS = X;
    pages(:) = {zeros(M, N, P, 0)};
  else
    % Every scale in one compiled call, the chain of DYFWD3
    % (private/cascade_dyfwd3), which writes each volume once.
    try
      [LOWPASS, pages{:}] = cascade_dyfwd3(X, J);
    catch err
      dy_not_built('dycascade3', err, 'cascade_dyfwd3');
    end
    LOWPASS = reshape(LOWPASS, M, N, P);
    for k = 1:numel(pages)
      pages{k} = reshape(pages{k}, M, N, P, J);
    end
  end
  LOWPASS = giveBack(LOWPASS, outputClass);
  if nargout >= 2, DETAIL1 = giveBack(pages{1}, outputClass); end
  if nargout >= 3, DETAIL2 = giveBack(pages{2}, outputClass); end
  if nargout >= 4, DETAIL3 = giveBack(pages{3}, outputClass); end
end

function A = giveBack(A, outputClass)
  if ~strcmp(class(A), outputClass)
    A = cast(A, outputClass);
  end
end

%!test
%! ## Every scale is DYFWD3 of the previous LOWPASS, bit for bit, and the
%! ## exact inverse cascade gives the volume back.
%! X = reshape(mod((1:(9*8*7)) * 0.618, 1), 9, 8, 7);  J = 3;
%! [L, D1, D2, D3] = dycascade3(X, J);
%! assert(isequal(size(D1), [9 8 7 J]));
%! Lj = X;
%! for j = 0:J-1
%!   [Lj, E1, E2, E3] = dyfwd3(Lj, j);
%!   assert(isequal(D1(:, :, :, j+1), E1) && isequal(D2(:, :, :, j+1), E2) && isequal(D3(:, :, :, j+1), E3));
%! end
%! assert(isequal(L, Lj));
%! assert(dyicascade3(L, D1, D2, D3), X, 1e-13);
%!test
%! ## Single in gives single out, the bits of the double call.
%! X = reshape(single(mod((1:120) * 0.618, 1)), 4, 5, 6);
%! [L, D1] = dycascade3(X, 2);
%! [Ld, D1d] = dycascade3(double(X), 2);
%! assert(isa(L, 'single') && isequal(L, single(Ld)) && isequal(D1, single(D1d)));
%!error id=dycascade3:badShape dycascade3(ones(2, 2, 2, 2), 1);
%!error id=dycascade3:badInput dycascade3(ones(2, 2, 2));
