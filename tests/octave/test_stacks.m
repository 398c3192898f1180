% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_stacks()
% Stacks and many signals: dycascade2 and dyicascade2 on M-by-N-by-K for
% any K, dycascade1, dyicascade1 and dydenoise1 with 'Dim', k; each page or
% vector bit for bit as the call on it alone, in every output and class;
% then the refusals of 'Dim' and of shapes that still do not fit.
  rand('state', 11);
  % Stacks of images: K = 2 and K = 5 (colour is K = 3), three classes.
  for K = [2 5]
    for cls = {'double', 'single', 'uint8'}
      X = cast(200 * rand(12, 9, K), cls{1});
      J = 3;
      [L, H, V, LP] = dycascade2(X, J);
      assert(isequal(size(L), [12 9 K]) && isequal(size(H), [12 9 K J]) && isequal(size(LP), [12 9 K J]));
      for k = 1:K
        [l, h, v, lp] = dycascade2(X(:, :, k), J);
        assert(same(L(:, :, k), l) && same(squeeze4(H, k), h) && same(squeeze4(V, k), v) && ...
               same(squeeze4(LP, k), lp), 'dycascade2 page %d of %d, %s', k, K, cls{1});
      end
      for method = {'exact', 'published'}
        Y = dyicascade2(L, H, V, 'Method', method{1});
        assert(isequal(size(Y), [12 9 K]));
        for k = 1:K
          y = dyicascade2(L(:, :, k), squeeze4(H, k), squeeze4(V, k), 'Method', method{1});
          assert(same(Y(:, :, k), y), 'dyicascade2 %s page %d of %d, %s', method{1}, k, K, cls{1});
        end
      end
    end
  end
  % Tile by tile, a stack gives the bits of the single call.
  X = rand(40, 30, 4);
  [L, H, V] = dycascade2(X, 3);
  [Lt, Ht, Vt] = dycascade2(X, 3, 'TileSize', [16 16], 'Quiet', true);
  assert(same(L, Lt) && same(H, Ht) && same(V, Vt), 'tiled stack');
  % One scale of a stack: J = 1 leaves M-by-N-by-K pages.
  [L, H] = dycascade2(X, 1);
  assert(isequal(size(H), [40 30 4]) && same(dyicascade2(L, H, H), dyicascade2(L, H, H)));

  % Many signals: every vector along dimension k.
  X = rand(33, 5, 2) - 0.5;
  cases = {
    % array, k, J
    X, 1, 3
    X, 2, 2
    X, 3, 1
    single(X), 1, 4
    uint8(255 * abs(X)), 2, 2
    X(:, :, 1), 2, 3
    X, 1, 0
  };
  for c = 1:rows(cases)
    [A, k, J] = cases{c, :};
    [L, D, LP] = dycascade1(A, J, 'Dim', k);
    dims = size(A);
    dims(end + 1:k) = 1;
    assert(isequal(size(L), size(A)) && isequal(sizeOf(D, numel(dims) + 1), [dims, J]) && ...
           isequal(sizeOf(LP, numel(dims) + 1), [dims, J]), 'case %d shapes', c);
    Y = dyicascade1(L, D, 'Dim', k);
    [Yp, INFO] = dyicascade1(L, D, 'Dim', k, 'Method', 'published');
    assert(numel(INFO) == numel(A) / size(A, k), 'case %d INFO', c);
    order = [k, setdiff(1:numel(dims), k)];
    P = reshape(permute(A, order), dims(k), []);
    Dp = reshape(permute(D, [order, numel(dims) + 1]), dims(k), columns(P), J);
    LPp = reshape(permute(LP, [order, numel(dims) + 1]), dims(k), columns(P), J);
    Lp = reshape(permute(L, order), dims(k), []);
    Ys = reshape(permute(Y, order), dims(k), []);
    Yps = reshape(permute(Yp, order), dims(k), []);
    for r = 1:columns(P)
      [l, d, lp] = dycascade1(P(:, r), J);
      want = reshape(Dp(:, r, :), dims(k), J);
      assert(same(Lp(:, r), l) && same(want, d) && same(reshape(LPp(:, r, :), dims(k), J), lp), ...
             'case %d vector %d', c, r);
      assert(same(Ys(:, r), dyicascade1(l, d)) && same(Yps(:, r), dyicascade1(l, d, 'Method', 'published')), ...
             'case %d inverse of vector %d', c, r);
    end
  end
  % A length of 1 along k: each vector is 1-by-1, its pages a J-by-1 row form.
  A = rand(1, 4);
  [L, D] = dycascade1(A, 2, 'Dim', 1);
  [l, d] = dycascade1(A(3), 2);
  assert(isequal(size(D), [1 4 2]) && same(L(3), l) && same(reshape(D(1, 3, :), [], 1), d));
  assert(max(abs(dyicascade1(L, D, 'Dim', 1) - A)) < 1e-13);
  % Empty arrays keep their shapes.
  [L, D] = dycascade1(zeros(0, 3), 2, 'Dim', 1);
  assert(isequal(size(L), [0 3]) && isequal(size(D), [0 3 2]));

  % dydenoise1 on every column or row, with and without SIGMA and options.
  randn('state', 3);
  X = repmat(sin((1:256)' / 9), 1, 3) + 0.2 * randn(256, 3);
  [Y, S] = dydenoise1(X, 'Dim', 1);
  assert(isequal(size(Y), size(X)) && isequal(size(S), [1 3]));
  for r = 1:3
    [y, s] = dydenoise1(X(:, r));
    assert(same(Y(:, r), y) && S(r) == s, 'dydenoise1 column %d', r);
  end
  Y = dydenoise1(X', 0.2, 'Scales', 4, 'Dim', 2);
  assert(same(Y(2, :), dydenoise1(X(:, 2)', 0.2, 'Scales', 4)));

  % Refused: a bad 'Dim', pages that do not match, shapes beyond a stack.
  refused = {
    @() dycascade1(X, 2, 'Dim', 0), 'dycascade1:badInput', 'Dim'
    @() dycascade1(X, 2, 'Dim', 1.5), 'dycascade1:badInput', 'Dim'
    @() dycascade1(X, 2, 'Dim', 'a'), 'dycascade1:badInput', 'Dim'
    @() dycascade1(X, 2, 'Dims', 1), 'dycascade1:badInput', 'Dim'
    @() dycascade1(X, 2, 'Dim', [1 2]), 'dycascade1:badInput', 'Dim'
    @() dyicascade1(X, zeros(256, 2, 2), 'Dim', 1), 'dyicascade1:badInput', 'DETAIL'
    @() dyicascade1(X, zeros(256, 3, 2), 'Dim', NaN), 'dyicascade1:badInput', 'Dim'
    @() dydenoise1(X, 'Dim', -1), 'dydenoise1:badInput', 'Dim'
    @() dycascade2(zeros(8, 8, 2, 2), 2), 'dycascade2:badShape', 'ARRAY_IN'
    @() dyicascade2(zeros(8, 9, 2), zeros(8, 9, 3, 2), zeros(8, 9, 3, 2)), 'dyicascade2:badInput', 'M-by-N-by-K-by-J'
  };
  for r = 1:rows(refused)
    try
      y = refused{r, 1}(); %#ok<NASGU>
      error('test_stacks:noError', 'case %d was served, want %s', r, refused{r, 2});
    catch err
      assert(strcmp(err.identifier, refused{r, 2}), 'case %d: identifier %s, want %s (%s)', r, err.identifier, ...
             refused{r, 2}, err.message);
      assert(~isempty(strfind(err.message, refused{r, 3})), 'case %d: "%s" does not name %s', r, err.message, ...
             refused{r, 3});
    end
  end
end

% The size of A over at least COUNT dimensions (trailing ones kept).
function s = sizeOf(A, count)
  s = size(A);
  s(end + 1:count) = 1;
end

% Page k of a stack of K pages per scale, M-by-N-by-J.
function P = squeeze4(S, k)
  P = reshape(S(:, :, k, :), size(S, 1), size(S, 2), []);
end

% Bit for bit, of the same class and size, a NaN matching any NaN.
function s = same(a, b)
  s = isempty(same_bits(a, b, ''));
end
