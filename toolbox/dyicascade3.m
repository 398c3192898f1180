% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [ARRAY_OUT, varargout] = dyicascade3(LOWPASS, DETAIL1, DETAIL2, DETAIL3, varargin)
%DYICASCADE3  Exact inverse dyadic wavelet cascade of a 3-D array, undoing DYCASCADE3.
%   ARRAY_OUT = DYICASCADE3(LOWPASS, DETAIL1, DETAIL2, DETAIL3)
%
%   With J = size(DETAIL1, 4), undoes the scale J-1 from LOWPASS and the
%   details of that scale by DYREC3, then the scale J-2 from that result,
%   and so on down to scale 0, in one compiled call that answers Ctrl-C
%   between scales; the result is that of the DYREC3 calls, bit for bit.
%   For the outputs of DYCASCADE3 it returns the array to within about
%   1e-13 of its largest magnitude at every element, borders included.
%
%   Inputs, as DYCASCADE3 returns them
%     LOWPASS   M-by-N-by-P, the LOWPASS of the last scale.
%     DETAILk   M-by-N-by-P-by-J, the difference along dimension k.
%   The classes are those DYCASCADE3 accepts; the work is done in double and
%   single planes give a single ARRAY_OUT. Detail planes that differ in size
%   or do not match LOWPASS are refused with dyicascade3:badInput, more than
%   three dimensions of LOWPASS with dyicascade3:badShape, more than 31
%   scales with dyicascade3:badScaleCount.
%
%   Example
%     V = rand(24, 20, 16);
%     [L, D1, D2, D3] = dycascade3(V, 2);
%     D1(abs(D1) < 0.05) = 0;                  % change the coefficients ...
%     Y = dyicascade3(L, D1, D2, D3);          % ... and rebuild
%     size(Y)
%
%   See also DYCASCADE3, DYREC3, DYICASCADE2.
  dy_check_output_count('dyicascade3', nargout, {'ARRAY_OUT'});
  if nargin ~= 4
    error('dyicascade3:badInput', 'dyicascade3 requires four input arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3]');
  end
  names = {'LOWPASS', 'DETAIL1', 'DETAIL2', 'DETAIL3'};
  planes = {LOWPASS, DETAIL1, DETAIL2, DETAIL3};
  classes = cell(1, 4);
  for k = 1:4
    classes{k} = dy_check_class('dyicascade3', names{k}, planes{k}, 'planes');
  end
  if ndims(LOWPASS) > 3
    error('dyicascade3:badShape', 'dyicascade3 requires LOWPASS to be an M-by-N-by-P array, not %s', ...
          dy_size_text(size(LOWPASS)));
  end
  [M, N, P] = size(LOWPASS);
  dims = size(DETAIL1);
  dims(end + 1:4) = 1;
  J = dims(4);
  for k = 2:4
    if ~isequal(size(planes{k}), size(DETAIL1))
      error('dyicascade3:badInput', 'dyicascade3 requires DETAIL1, DETAIL2 and DETAIL3 of one size, not %s and %s', ...
            dy_size_text(size(DETAIL1)), dy_size_text(size(planes{k})));
    end
  end
  if ndims(DETAIL1) > 4 || ~isequal(dims(1:3), [M N P])
    error('dyicascade3:badInput', 'dyicascade3 requires detail planes of M-by-N-by-P-by-J for an M-by-N-by-P LOWPASS, not %s for %s', ...
          dy_size_text(size(DETAIL1)), dy_size_text(size(LOWPASS)));
  end
  largest = dy_largest_scale();
  if J > largest + 1
    error('dyicascade3:badScaleCount', 'dyicascade3 serves at most %d scales (0 .. %d), not the %d volumes of DETAIL1', ...
          largest + 1, largest, J);
  end
  ARRAY_OUT = double(LOWPASS);
  if J > 0 && M * N * P > 0
    % Every scale in one compiled call (private/cascade_dyinv3), the chain of DYREC3.
    try
      ARRAY_OUT = reshape(cascade_dyinv3(ARRAY_OUT, reshape(double(DETAIL1), M, N, P * J), ...
                                         reshape(double(DETAIL2), M, N, P * J), ...
                                         reshape(double(DETAIL3), M, N, P * J), J), M, N, P);
    catch err
      dy_not_built('dyicascade3', err, 'cascade_dyinv3');
    end
  end
  if any(strcmp(classes, 'single'))
    ARRAY_OUT = single(ARRAY_OUT);
  end
end

%!test
%! ## The exact inverse of every scale count, J = 0 included (LOWPASS itself).
%! X = reshape(cos(1:(6*5*4)), 6, 5, 4);
%! for J = [1 2 4]
%!   [L, D1, D2, D3] = dycascade3(X, J);
%!   assert(dyicascade3(L, D1, D2, D3), X, 1e-13);
%! end
%! E = zeros(6, 5, 4, 0);
%! assert(isequal(dyicascade3(X, E, E, E), X));
%!error id=dyicascade3:badInput dyicascade3(ones(2, 2, 2), ones(2, 2, 2, 1), ones(2, 2, 2, 2), ones(2, 2, 2, 1));
%!error id=dyicascade3:badInput dyicascade3(ones(2, 2, 2), ones(2, 2, 2));
