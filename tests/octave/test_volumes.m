% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_volumes()
% dyfwd3 and dyrec3 as an Octave user calls them: served by their .oct with
% the help beside them, the examples in the help, count messages and refused
% inputs with their identifiers, shapes, dyfwd3 against dyfwd1 on every line
% of each dimension to the bit, and dyrec3's round trip over sizes with 1
% along any dimension and every scale 0 to 30.
  here = fileparts(which('dyrec3.m'));
  for name = {'dyfwd3', 'dyrec3'}
    assert(exist(fullfile(here, [name{1} '.m']), 'file') == 2, '%s.m missing', name{1});
    [~, ~, ext] = fileparts(which(name{1}));
    assert(strcmp(ext, '.oct'), '%s resolves to %s, want its native entry point', name{1}, which(name{1}));
    run_help_example(name{1}, {'Example', 'truncated toward zero', 'SCALE >= 31 and NaN are refused'});
    assert(~isempty(strfind(evalc('help Contents'), name{1})), 'Contents lacks %s', name{1});
  end

  % Counts: outputs tested first, then inputs.
  V = rand(3, 4, 2);
  expect_message('dyfwd3', @() call_with_outputs(@dyfwd3, 5, V, 1), ...
                 'dyfwd3 requires at most four output arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3].');
  expect_message('dyfwd3', @() call_with_outputs(@dyfwd3, 4, V), 'dyfwd3 requires two input arguments [ARRAY_IN SCALE].');
  expect_message('dyrec3', @() call_with_outputs(@dyrec3, 2, V, V, V, V, 1), ...
                 'dyrec3 requires one output argument [ARRAY_OUT].');
  expect_message('dyrec3', @() call_with_outputs(@dyrec3, 1, V, V, V, 1), ...
                 'dyrec3 requires five input arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3 SCALE].');
  refused = {
    @() call_with_outputs(@dyfwd3, 4, single(V), 1), 'dyfwd3:badInput';
    @() call_with_outputs(@dyfwd3, 4, ones(2, 2, 2, 2), 1), 'dyfwd3:badInput';
    @() call_with_outputs(@dyfwd3, 4, sparse(ones(2)), 1), 'dyfwd3:badInput';
    @() call_with_outputs(@dyfwd3, 4, V, NaN), 'dyfwd3:badScale';
    @() call_with_outputs(@dyfwd3, 4, V, 31), 'dyfwd3:badScale';
    @() call_with_outputs(@dyfwd3, 4, V, [1 2]), 'dyfwd3:badScale';
    @() dyrec3(V, V, V, V(:, :, 1), 1), 'dyrec3:badInput';
    @() dyrec3(V, V, V, reshape(V, 3, 2, 4), 1), 'dyrec3:badInput';
    @() dyrec3(V, int8(V), V, V, 1), 'dyrec3:badInput';
    @() dyrec3(V, V, V, V, NaN), 'dyrec3:badScale';
    @() dyrec3(V, V, V, V, -1), 'dyrec3:negativeScale';
    @() dyrec3(V, V, V, V, -Inf), 'dyrec3:negativeScale';
  };
  for r = 1:rows(refused)
    try
      y = refused{r, 1}(); %#ok<NASGU>
      error('test_volumes:noError', 'case %d was served, want %s', r, refused{r, 2});
    catch err
      assert(strcmp(err.identifier, refused{r, 2}), 'case %d: identifier %s, want %s (%s)', r, err.identifier, ...
             refused{r, 2}, err.message);
    end
  end

  % Fewer outputs: the first planes of the call with four.
  X = rand(4, 5, 3);
  [L, D1, D2, D3] = dyfwd3(X, 1);
  [l, d1] = dyfwd3(X, 1);
  assert(same_volume(l, L) && same_volume(d1, D1) && same_volume(dyfwd3(X, 1), L));

  % Shapes: a matrix is one page; empty arrays keep their sizes.
  [L, D1, D2, D3] = dyfwd3(zeros(0, 3, 2), 1);
  assert(isequal(size(L), [0 3 2]) && isequal(size(D3), [0 3 2]));
  assert(isequal(size(dyrec3(L, D1, D2, D3, 1)), [0 3 2]));
  X = rand(5, 7);
  [L, D1, D2, D3] = dyfwd3(X, 1);
  assert(isequal(size(L), [5 7]) && isequal(size(D3), [5 7]));
  % Along dimensions 1 and 2 the details of one page are dyfwd2's, bit for bit.
  [~, H, Vd] = dyfwd2(X, 1);
  assert(same_volume(D2, H) && same_volume(D1, Vd), 'a page''s details differ from dyfwd2''s');

  % The literal reference: dyfwd1 on every line of each dimension in turn.
  rand('state', 27);
  for shape = {[6 5 4], [1 7 3], [4 1 1], [3 3 9]}
    X = rand(shape{1}) - 0.5;
    X(2) = Inf;
    X(end) = NaN;
    for j = [-1 0 1 2 5 30 1.9]
      [L, D1, D2, D3] = dyfwd3(X, j);
      assert(same_volume(D1, lines(X, 1, j, 2)), 'DETAIL1 at %s, j = %g', mat2str(shape{1}), j);
      assert(same_volume(D2, lines(X, 2, j, 2)), 'DETAIL2 at %s, j = %g', mat2str(shape{1}), j);
      assert(same_volume(D3, lines(X, 3, j, 2)), 'DETAIL3 at %s, j = %g', mat2str(shape{1}), j);
      want = lines(lines(lines(X, 3, j, 1), 2, j, 1), 1, j, 1);
      assert(same_volume(L, want), 'LOWPASS at %s, j = %g', mat2str(shape{1}), j);
    end
  end

  % The cascades: the chains of dyfwd3 and dyrec3, bit for bit, in every
  % class the cascades take; J = 0; only the outputs asked for.
  for name = {'dycascade3', 'dyicascade3'}
    run_help_example(name{1}, {'Example', 'Ctrl-C'});
    assert(~isempty(strfind(evalc('help Contents'), name{1})), 'Contents lacks %s', name{1});
  end
  V = rand(11, 8, 6) * 200;
  for cls = {'double', 'single', 'uint8', 'int16', 'logical'}
    A = cast(V > 100, cls{1});
    if ~strcmp(cls{1}, 'logical')
      A = cast(V, cls{1});
    end
    out = merge(strcmp(cls{1}, 'single'), 'single', 'double');
    for J = [1 4]
      [L, D1, D2, D3] = dycascade3(A, J);
      sz = size(D2);
      sz(end + 1:4) = 1;
      assert(strcmp(class(L), out) && strcmp(class(D3), out) && isequal(sz, [11 8 6 J]));
      l = double(A);
      for j = 0:J-1
        [l, d1, d2, d3] = dyfwd3(l, j);
        assert(same_volume(D1(:, :, :, j + 1), cast(d1, out)) && same_volume(D2(:, :, :, j + 1), cast(d2, out)) && ...
               same_volume(D3(:, :, :, j + 1), cast(d3, out)), 'dycascade3 %s scale %d', cls{1}, j);
      end
      assert(same_volume(L, cast(l, out)));
      Y = dyicascade3(L, D1, D2, D3);
      y = double(L);
      for j = J-1:-1:0
        y = dyrec3(y, double(D1(:, :, :, j + 1)), double(D2(:, :, :, j + 1)), double(D3(:, :, :, j + 1)), j);
      end
      assert(same_volume(Y, cast(y, out)), 'dyicascade3 %s J = %d', cls{1}, J);
      if strcmp(out, 'double')
        assert(max(abs(Y(:) - double(A(:)))) <= 1e-13 * max(abs(double(A(:)))));
      end
    end
  end
  [L, D1] = dycascade3(V, 0);
  assert(same_volume(L, V) && isequal(size(D1), [11 8 6 0]));
  assert(same_volume(dyicascade3(V, D1, D1, D1), V));
  L = dycascade3(V, 2);
  [L2, D1] = dycascade3(V, 2);
  assert(same_volume(L, L2));
  refusedCascades = {
    @() dycascade3(V, 32), 'dycascade3:badScaleCount'
    @() dycascade3(ones(2, 2, 2, 2), 1), 'dycascade3:badShape'
    @() dycascade3(int32(V), 1), 'dycascade3:badClass'
    @() dyicascade3(V, D1, D1, D1(:, :, :, 1)), 'dyicascade3:badInput'
    @() dyicascade3(V(:, :, 1:2), D1, D1, D1), 'dyicascade3:badInput'
    @() dyicascade3(V, D1, D1), 'dyicascade3:badInput'
  };
  for r = 1:rows(refusedCascades)
    try
      y = refusedCascades{r, 1}(); %#ok<NASGU>
      error('test_volumes:noError', 'cascade case %d was served, want %s', r, refusedCascades{r, 2});
    catch err
      assert(strcmp(err.identifier, refusedCascades{r, 2}), 'cascade case %d: identifier %s, want %s (%s)', r, ...
             err.identifier, refusedCascades{r, 2}, err.message);
    end
  end

  % The round trip at every scale, sizes of 1 along any dimension included.
  for shape = {[1 1 1], [1 1 6], [5 1 1], [1 4 1], [3 5 2], [8 6 5]}
    X = 1000 * (rand(shape{1}) - 0.5);
    for j = 0:30
      [L, D1, D2, D3] = dyfwd3(X, j);
      Y = dyrec3(L, D1, D2, D3, j);
      assert(isequal(size(Y), size(X)));
      assert(max(abs(Y(:) - X(:))) <= 1e-13 * max(abs(X(:))), 'round trip at %s, j = %d', mat2str(shape{1}), j);
    end
  end
end

% Output OUTPUT (1 LOWPASS, 2 DETAIL) of dyfwd1 on every line of X along DIM.
function Y = lines(X, dim, j, output)
  order = [dim, setdiff(1:3, dim)];
  P = permute(X, order);
  Y = zeros(size(P));
  outs = cell(1, 2);
  for k = 1:prod(size(P)(2:end))
    [outs{:}] = dyfwd1(P(:, k)', j);
    Y(:, k) = outs{output}';
  end
  Y = ipermute(Y, order);
end

% Bit for bit, of the same size, a NaN matching any NaN.
function same = same_volume(a, b)
  same = isempty(same_bits(a, b, ''));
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
  error('test_volumes:noError', 'no error, want "%s"', text);
end
