% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_dyrec()
% dyrec1 and dyrec2 as an Octave user calls them: served by their .oct with
% the help beside them, the examples in the help, messages and refused
% inputs with their identifiers, shapes, closed forms to the bit, and the
% round trip from dyfwd1 and dyfwd2 at every sample over sizes and scales.
  here = fileparts(which('dyrec2.m'));
  for name = {'dyrec1', 'dyrec2'}
    assert(exist(fullfile(here, [name{1} '.m']), 'file') == 2, '%s.m missing', name{1});
    [~, ~, ext] = fileparts(which(name{1}));
    assert(strcmp(ext, '.oct'), '%s resolves to %s, want its native entry point', name{1}, which(name{1}));
    run_help_example(name{1}, {'Example', 'truncated toward zero', 'negativeScale', ...
                               'SCALE >= 31 and NaN are refused', 'every scale 0 to 30', 'DYINV'});
  end
  assert(~isempty(strfind(evalc('help Contents'), 'dyrec2')), 'Contents lacks dyrec2');

  % Counts: outputs tested first, then inputs.
  expect_message('dyrec1', @() call_with_outputs(@dyrec1, 0, 1, 1, 0), 'dyrec1 requires one output argument [ARRAY_OUT].');
  expect_message('dyrec1', @() call_with_outputs(@dyrec1, 1, 1, 1), ...
                 'dyrec1 requires three input arguments [LOWPASS DETAIL SCALE]');
  expect_message('dyrec2', @() call_with_outputs(@dyrec2, 2, 1, 1, 1), 'dyrec2 requires one output argument [ARRAY_OUT].');
  expect_message('dyrec2', @() call_with_outputs(@dyrec2, 1, 1, 1, 1), ...
                 'dyrec2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]');
  expect_message('dyrec2', @() call_with_outputs(@dyrec2, 1, 1, 1, 1, -1), ...
                 'dyrec2 requires a scale of 0 or more: below 0 dyfwd2 maps every matrix to zero [SCALE].');

  refused = {
    @() dyrec1(single([1 2 3]), [1 2 3], 0), 'dyrec1:badInput';
    @() dyrec1([1 2 3], sparse([1 2 3]), 0), 'dyrec1:badInput';
    @() dyrec1([1 2 3], [1 2], 0), 'dyrec1:badInput';
    @() dyrec1(zeros(0, 3), zeros(0, 3), 0), 'dyrec1:badInput';
    @() dyrec1([1 2 3], [1 2 3], NaN), 'dyrec1:badScale';
    @() dyrec1([1 2 3], [1 2 3], 31), 'dyrec1:badScale';
    @() dyrec1([1 2 3], [1 2 3], 1i), 'dyrec1:badScale';
    @() dyrec1([1 2 3], [1 2 3], -1), 'dyrec1:negativeScale';
    @() dyrec1([1 2 3], [1 2 3], -Inf), 'dyrec1:negativeScale';
    @() dyrec2(ones(2), ones(2), int8(ones(2)), 0), 'dyrec2:badInput';
    @() dyrec2(ones(2), ones(2, 3), ones(2), 0), 'dyrec2:badInput';
    @() dyrec2(ones(2, 2, 2), ones(2, 2, 2), ones(2, 2, 2), 0), 'dyrec2:badInput';
    @() dyrec2(ones(2), ones(2), ones(2), NaN), 'dyrec2:badScale';
    @() dyrec2(ones(2), ones(2), ones(2), [1 2]), 'dyrec2:badScale';
    @() dyrec2(ones(2), ones(2), ones(2), -1.5), 'dyrec2:negativeScale';
  };
  for r = 1:rows(refused)
    try
      y = refused{r, 1}(); %#ok<NASGU>
      error('test_dyrec:noError', 'case %d was served, want %s', r, refused{r, 2});
    catch err
      assert(strcmp(err.identifier, refused{r, 2}), 'case %d: identifier %s, want %s', r, err.identifier, refused{r, 2});
    end
  end

  % Shapes; SCALE truncated toward zero (-0.5 is scale 0).
  assert(isequal(size(dyrec1(zeros(1, 0), zeros(1, 0), 2)), [1 0]));
  assert(isequal(size(dyrec2(zeros(0, 4), zeros(0, 4), zeros(0, 4), 2)), [0 4]));
  A = reshape(1:12, 3, 4); B = reshape(12:-1:1, 3, 4);
  assert(same_bits(dyrec1(A, B, 0), dyrec1(A(1:4), B(1:4), 0)));
  assert(same_bits(dyrec1(A(1, :), B(1, :), -0.5), dyrec1(A(1, :), B(1, :), 0)));
  assert(same_bits(dyrec2(A, B, A, 1.9), dyrec2(A, B, A, 1)));

  % Closed forms: 2^j = N gives LOWPASS - DETAIL/4, 2^j a multiple of 2N gives LOWPASS.
  L = randn(1, 8); D = randn(1, 8);
  assert(same_bits(dyrec1(L, D, 3), L + (-0.25) * D));
  assert(same_bits(dyrec1(L, D, 4), L));

  % The round trip, every sample, at sizes from 1 on and scales to 30.
  rand('state', 3);
  for N = [1 2 3 5 8 13 24 100 257]
    for j = [0:9, 17, 30]
      x = rand(1, N) * 100 - 50;
      [L, D] = dyfwd1(x, j);
      y = dyrec1(L, D, j);
      assert(max(abs(y - x)) <= 1e-13 * max(abs(x)), 'dyrec1 round trip N=%d j=%d: %g', N, j, max(abs(y - x)));
    end
  end
  for s = {[1 1], [1 9], [9 1], [2 2], [7 12], [33 20], [64 64]}
    for j = [0:7, 30]
      X = rand(s{1}) * 100 - 50;
      [L, H, V] = dyfwd2(X, j);
      Y = dyrec2(L, H, V, j);
      L0 = L;
      assert(max(abs(Y(:) - X(:))) <= 1e-13 * max(abs(X(:))), 'dyrec2 round trip %dx%d j=%d', s{1}(1), s{1}(2), j);
      assert(same_bits(dyrec2(L, H, V, j), Y), 'repeated call differs');
      assert(same_bits(L, L0), 'input changed');
    end
  end
  disp('test_dyrec: passed');
end

function varargout = call_with_outputs(f, count, varargin)
  varargout = cell(1, count);
  if count == 0
    f(varargin{:});
  else
    [varargout{:}] = f(varargin{:});
  end
end

function expect_message(name, f, text)
  try
    f();
  catch err
    got = regexprep(err.message, ['^' name ': '], '');
    assert(strcmp(got, text), 'message "%s", want "%s"', err.message, text);
    return;
  end
  error('test_dyrec:noError', 'no error, want "%s"', text);
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && isequal(isnan(a), isnan(b)) && ...
         isequal(typecast(a(~isnan(a)), 'uint64'), typecast(b(~isnan(b)), 'uint64'));
end
