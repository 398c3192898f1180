% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_cascades()
% The multiscale helpers: each scale is the plug-in applied to the LOWPASS
% of the scale before, and the inverse cascade gives the input back inside
% the region that its help text states.
  rand('state', 5);
  X = rand(150, 131) * 200 - 100;
  [M, N] = size(X);

  % J = 0 leaves the matrix alone, with empty pages.
  [L, H, V, Ls] = dycascade2(X, 0);
  assert(isequal(L, X) && isequal(size(H), [M N 0]) && isequal(size(V), [M N 0]) && isempty(Ls));
  assert(isequal(dyicascade2(L, H, V), X));

  for J = 1:5
    [L, H, V, Ls] = dycascade2(X, J);
    assert(isequal(size3(H), [M N J]) && isequal(size3(V), [M N J]) && isequal(size3(Ls), [M N J]));
    previous = X;
    for j = 0:J-1
      [l, h, v] = dyfwd2(previous, j);
      assert(isequal(h, H(:, :, j+1)) && isequal(v, V(:, :, j+1)) && isequal(l, Ls(:, :, j+1)), ...
             'J=%d: scale %d is not dyfwd2 of the LOWPASS before', J, j);
      previous = l;
    end
    assert(isequal(L, previous));

    Y = dyicascade2(L, H, V);
    a = 5 * 2^(J-1) - 2; b = 3 * 2^(J-1) - 1;
    inside = abs(Y(a+1:M-b, a+1:N-b) - X(a+1:M-b, a+1:N-b));
    assert(~isempty(inside) && max(inside(:)) <= J * 4e-5 * max(abs(X(:))), 'J=%d: round trip', J);
  end
  [L, H, V] = dycascade2(X, 3);
  step = dyinv2(L, H(:, :, 3), V(:, :, 3), 2);
  step = dyinv2(step, H(:, :, 2), V(:, :, 2), 1);
  assert(isequal(dyicascade2(L, H, V, 'Method', 'published'), dyinv2(step, H(:, :, 1), V(:, :, 1), 0)));

  % 1D: the same through dyfwd1 and dyinv1.
  x = cumsum(randn(1, 700)) + 30 * (mod(0:699, 90) < 40);
  for J = [0 1 3 5]
    [L, D, Ls] = dycascade1(x, J);
    assert(isequal(size(D), [J 700]) && isequal(size(Ls), [J 700]));
    previous = x;
    for j = 0:J-1
      [l, d] = dyfwd1(previous, j);
      assert(isequal(d, D(j+1, :)) && isequal(l, Ls(j+1, :)));
      previous = l;
    end
    y = dyicascade1(L, D);
    if J == 0
      assert(isequal(y, x));
    else
      a = 5 * 2^(J-1) - 2; b = 3 * 2^(J-1) - 1;
      assert(max(abs(y(a+1:end-b) - x(a+1:end-b))) <= J * 4e-5 * max(abs(x)), '1D J=%d: round trip', J);
    end
  end

  % Refused arguments.
  refused = {
    @() dycascade2(X, -1), 'dycascade2:badScaleCount';
    @() dycascade2(X, 1.5), 'dycascade2:badScaleCount';
    @() dycascade2(X, NaN), 'dycascade2:badScaleCount';
    @() dycascade2(X), 'dycascade2:badInput';
    @() dyicascade2(X, zeros(M, N, 2), zeros(M, N, 3)), 'dyicascade2:badInput';
    @() dyicascade2(X(1:end-1, :), zeros(M, N, 2), zeros(M, N, 2)), 'dyicascade2:badInput';
    @() dycascade1([x; x], 2), 'dycascade1:badShape';
    @() dyicascade1(x, zeros(2, 699)), 'dyicascade1:badInput';
  };
  for r = 1:rows(refused)
    try
      refused{r, 1}();
      error('test_cascades:noError', 'case %d was served', r);
    catch err
      assert(strcmp(err.identifier, refused{r, 2}), 'case %d: identifier "%s"', r, err.identifier);
    end
  end
  disp('test_cascades: passed');
end

function s = size3(A)
  s = [size(A, 1), size(A, 2), size(A, 3)];
end
