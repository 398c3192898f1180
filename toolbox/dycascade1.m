% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [LOWPASS, DETAIL, LOWPASSES, varargout] = dycascade1(ARRAY_IN, J, varargin)
%DYCASCADE1  Forward dyadic wavelet cascade of a signal over the scales 0 .. J-1.
%   [LOWPASS, DETAIL] = DYCASCADE1(ARRAY_IN, J)
%   [LOWPASS, DETAIL, LOWPASSES] = DYCASCADE1(ARRAY_IN, J)
%   [...] = DYCASCADE1(ARRAY_IN, J, 'Dim', k)   every vector along dimension k
%
%   Applies DYFWD1 at scale 0 to the signal, then at scale 1 to the LOWPASS
%   of scale 0, and so on up to scale J-1.
%
%   Inputs
%     ARRAY_IN  the signal, a 1-by-N row or an N-by-1 column (as AUDIOREAD
%               returns one channel): double, single, uint8, uint16, int16
%               or logical, real and full. The work is done in double: an
%               integer or logical signal gives the results of
%               double(ARRAY_IN), bit for bit, and a single one gives those
%               results as single.
%     J         the number of scales, a whole number from 0 to 31.
%
%   Outputs, single for a single ARRAY_IN and double otherwise
%     LOWPASS   the LOWPASS of the last scale (ARRAY_IN for J = 0), of the
%               orientation of ARRAY_IN.
%     DETAIL    J-by-N for a row, row j+1 the DETAIL of scale j; N-by-J for
%               a column, column j+1 the DETAIL of scale j.
%     LOWPASSES the same for the LOWPASS of each scale.
%   Only the outputs asked for are made.
%
%   Many signals: with 'Dim', k (a whole number >= 1) ARRAY_IN may be any
%   array (channels of a recording, rows of an image, a volume) and every
%   vector along dimension k is transformed: LOWPASS is size(ARRAY_IN) and
%   DETAIL and LOWPASSES are size(ARRAY_IN)-by-J, DETAIL(:, n, j+1) (for
%   k = 1 of a matrix) the DETAIL of scale j of ARRAY_IN(:, n), bit for bit
%   the call on that vector alone. DYICASCADE1 with the same 'Dim' undoes it.
%
%   Scale j needs N >= 2*2^j to stay within one mirror image of the signal;
%   beyond it DYFWD1 continues the mirror periodically and still serves the
%   call. DYICASCADE1 undoes the cascade. As in DYCASCADE2, the DETAIL of
%   scale j peaks s = 2^j - 1 samples before a step of the signal. Other
%   classes, complex or sparse input, matrices and any other J are refused
%   with an error dycascade1:badClass, :complexInput, :sparseInput,
%   :badShape or :badScaleCount that says what would be accepted; J is
%   checked first.
%
%   Examples
%     x = [zeros(1, 100), linspace(0, 1, 100)];
%     [L, D] = dycascade1(x, 4);
%     y = dyicascade1(L, D);
%
%     x = [zeros(50, 1); ones(50, 1)];     % a column, a step after sample 50
%     [L, D] = dycascade1(x, 3);
%     assert(iscolumn(L) && isequal(size(D), [100 3]))
%     j = 2;  [~, k] = max(abs(D(:, j+1)));
%     assert(k == 50 - (2^j - 1))
%
%     X = rand(256, 4);                      % four channels, one per column
%     [L, D] = dycascade1(X, 3, 'Dim', 1);
%     assert(isequal(size(D), [256 4 3]))
%     [l, d] = dycascade1(X(:, 2), 3);
%     assert(isequal(squeeze(D(:, 2, :)), d) && isequal(L(:, 2), l))
%     Y = dyicascade1(L, D, 'Dim', 1);       % X again
%
%   See also DYICASCADE1, DYFWD1, DYINV1, DYCASCADE2.
  dy_check_output_count('dycascade1', nargout, {'LOWPASS', 'DETAIL', 'LOWPASSES'});
  if nargin ~= 2 && nargin ~= 4
    error('dycascade1:badInput', 'dycascade1 requires two input arguments [ARRAY_IN J], or four with ''Dim''');
  end
  % J first: a refused count reads, converts and allocates nothing.
  J = dy_check_scale_count('dycascade1', J);
  if nargin == 4
    [k, rest] = dy_take_dim('dycascade1', varargin);
    if k == 0 || ~isempty(rest)
      error('dycascade1:badInput', 'dycascade1 takes one option, ''Dim'', k, after [ARRAY_IN J]');
    end
    outputClass = dy_check_class('dycascade1', 'ARRAY_IN', ARRAY_IN, 'signal');
    outs = cell(1, max(nargout, 1));
    [outs{:}] = dy_along_dim(@(v) cascadeOfVector(v, J, numel(outs)), {ARRAY_IN}, k, {[], J, J}, outputClass);
    LOWPASS = outs{1};
    if numel(outs) >= 2, DETAIL = outs{2}; end
    if numel(outs) >= 3, LOWPASSES = outs{3}; end
    return;
  end
  [x, form] = dy_read_signal('dycascade1', 'ARRAY_IN', ARRAY_IN);
  pages = cell(1, max(nargout, 1) - 1);
  if J == 0
    LOWPASS = dy_give_back(x, form);
    pages(:) = {dy_new_pages(form, numel(x), 0)};
  else
    % Every scale in one compiled call, the chain of DYFWD1
    % (private/cascade_dyfwd1): given a column, it makes N-by-J pages, each
    % column written once in place.
    if form.column
      x = reshape(x, [], 1);
    end
    try
      [LOWPASS, pages{:}] = cascade_dyfwd1(x, J);
    catch err
      dy_not_built('dycascade1', err, 'cascade_dyfwd1');
    end
    LOWPASS = dy_give_back(LOWPASS, form);
    for k = 1:numel(pages)
      if ~isa(pages{k}, form.outputClass)
        pages{k} = cast(pages{k}, form.outputClass);
      end
    end
  end
  if nargout >= 2, DETAIL = pages{1}; end
  if nargout >= 3, LOWPASSES = pages{2}; end
end

% The cascade of one vector, a column (or 1-by-1), as the call on it alone.
function varargout = cascadeOfVector(v, J, count)
  varargout = cell(1, count);
  [varargout{:}] = dycascade1(v, J);
end

%!test
%! ## A ramp: DETAIL of scale j is 2*2^j and the LOWPASS of the last scale
%! ## lies (2^J - 1)/2 ahead wherever the reach of the filters stays inside;
%! ## a column gives the same, transposed.
%! x = 1:80;  J = 4;  inside = 16:48;
%! [L, D, LL] = dycascade1(x, J);
%! assert(D(:, inside), 2 * 2 .^ (0:J-1).' * ones(1, numel(inside)));
%! assert(LL(:, inside), ones(J, 1) * x(inside) + (2 .^ (1:J).' - 1) / 2);
%! assert(isequal(L, LL(J, :)));
%! [Lc, Dc, LLc] = dycascade1(x.', J);
%! assert(isequal(Lc, L.') && isequal(Dc, D.') && isequal(LLc, LL.'));
%!test
%! ## J = 0 returns the signal and empty pages of its orientation; integer
%! ## input gives the bits of double(x), single input those as single.
%! x = uint8([3 1 4 1 5 9 2 6]);
%! [L, D] = dycascade1(x, 0);
%! assert(isequal(L, double(x)) && isequal(size(D), [0 8]));
%! [L, D] = dycascade1(x.', 0);
%! assert(iscolumn(L) && isequal(size(D), [8 0]));
%! [L, D] = dycascade1(x, 2);
%! [L1, D1] = dycascade1(double(x), 2);
%! assert(isequal(L, L1) && isequal(D, D1));
%! [Ls, Ds] = dycascade1(single(x), 2);
%! assert(isa(Ls, 'single') && isequal(Ls, single(L1)) && isequal(Ds, single(D1)));
%!error id=dycascade1:badScaleCount [L, D] = dycascade1(1:8, 1.5);
%!error id=dycascade1:badShape [L, D] = dycascade1(ones(3), 2);
%!error id=dycascade1:complexInput [L, D] = dycascade1([1 2i 3], 2);
