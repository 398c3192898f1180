% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_icascades()
% The inverse cascades by each method: 'exact' gives the input back at every
% sample, borders included; 'published' is a chain of dyinv1/dyinv2 bit for
% bit; 'lsq' fits modified coefficients at least as well as the exact
% inverse and holds its tolerance; the transposed cascades behind it pass
% the dot-product test; bad options are refused with identifiers.
  rand('state', 11);
  randn('state', 11);

  % Sizes and scale counts, 2D: squares, strips, single rows and columns,
  % and J with 2^(J-1) beyond the size, where the mirror continues.
  cases2 = {[1 1], 1; [1 1], 3; [2 2], 2; [1 9], 3; [8 1], 3; [5 7], 3; [16 16], 4; [33 20], 5; ...
            [64 48], 3; [3 40], 6};
  for c = 1:rows(cases2)
    sz = cases2{c, 1};
    J = cases2{c, 2};
    X = rand(sz) * 200 - 100;
    [L, H, V] = dycascade2(X, J);
    tag = sprintf('%dx%d J=%d', sz, J);
    scale = max(abs(X(:)));
    Y = dyicascade2(L, H, V);
    assert(isequal(size(Y), sz) && max(abs(Y(:) - X(:))) <= 1e-13 * scale, '%s: exact round trip', tag);
    Y = dyicascade2(L, H, V, 'Method', 'EXACT');
    assert(max(abs(Y(:) - X(:))) <= 1e-13 * scale, '%s: method names in any case', tag);
    [Y, info] = dyicascade2(L, H, V, 'Method', 'lsq', 'Tolerance', 1e-12);
    assert(max(abs(Y(:) - X(:))) <= 1e-12 * scale, '%s: lsq round trip', tag);
    assert(strcmp(info.Method, 'lsq') && info.RelativeResidual <= 1e-12 && info.RelativeDistance <= 1e-12, ...
           '%s: lsq info', tag);
    published = L;
    for j = J-1:-1:0
      published = dyinv2(published, H(:, :, j+1), V(:, :, j+1), j);
    end
    assert(same_bits(dyicascade2(L, H, V, 'Method', 'published'), published), '%s: published chain', tag);
  end

  % 1D: the same over lengths and scale counts.
  cases1 = [1 1; 1 4; 2 1; 3 2; 7 3; 16 5; 100 4; 257 6; 40 8];
  for c = 1:rows(cases1)
    [N, J] = deal(cases1(c, 1), cases1(c, 2));
    x = cumsum(randn(1, N));
    [L, D] = dycascade1(x, J);
    tag = sprintf('N=%d J=%d', N, J);
    scale = max(abs(x));
    assert(max(abs(dyicascade1(L, D) - x)) <= 1e-13 * scale, '%s: exact round trip', tag);
    [y, info] = dyicascade1(L, D, 'Method', 'lsq', 'Tolerance', 1e-12);
    assert(max(abs(y - x)) <= 1e-12 * scale && info.RelativeDistance <= 1e-12, '%s: lsq round trip', tag);
    published = L;
    for j = J-1:-1:0
      published = dyinv1(published, D(j+1, :), j);
    end
    assert(same_bits(dyicascade1(L, D, 'Method', 'published'), published), '%s: published chain', tag);
  end

  % Non-finite coefficients: the published chain carries them as dyinv2
  % does, bit for bit; the exact inverse keeps them near where they are.
  X = rand(40, 36);
  [L, H, V] = dycascade2(X, 3);
  H(20, 18, 1) = NaN;
  published = dyinv2(dyinv2(dyinv2(L, H(:, :, 3), V(:, :, 3), 2), H(:, :, 2), V(:, :, 2), 1), ...
                     H(:, :, 1), V(:, :, 1), 0);
  assert(same_bits(dyicascade2(L, H, V, 'Method', 'published'), published), 'published chain with a NaN');
  Y = dyicascade2(L, H, V);
  assert(isequal(size(Y), size(X)) && any(isnan(Y(:))) && nnz(isnan(Y)) < numel(Y) / 4, ...
         'exact inverse spreads a NaN over %d of %d samples', nnz(isnan(Y)), numel(Y));

  % Modified coefficients: no matrix has them as its cascade. Least squares
  % fits them at least as well as the exact left inverse, and the tighter
  % tolerance fits no worse than the looser one.
  for c = 1:3
    X = rand(48 + 5 * c, 40);
    J = c + 1;
    [L, H, V] = dycascade2(X, J);
    H = H .* (abs(H) > 0.05);
    V(:, :, 1) = 0;
    L = L + 0.01 * randn(size(L));
    exact = dyicascade2(L, H, V);
    [loose, infoLoose] = dyicascade2(L, H, V, 'Method', 'lsq', 'Tolerance', 1e-3);
    [tight, infoTight] = dyicascade2(L, H, V, 'Method', 'lsq');
    r = @(Z) distance2(Z, J, L, H, V);
    assert(r(tight) <= r(exact) && r(tight) <= r(loose) * (1 + 1e-12), ...
           'case %d: residuals %g (lsq), %g (loose), %g (exact)', c, r(tight), r(loose), r(exact));
    assert(r(tight) < 0.99 * r(exact), 'case %d: lsq does not improve on the exact inverse', c);
    assert(infoTight.RelativeResidual <= 1e-10 && infoTight.Iterations >= infoLoose.Iterations, ...
           'case %d: iterations %d and %d', c, infoTight.Iterations, infoLoose.Iterations);
    assert(abs(infoTight.RelativeDistance - r(tight)) <= 1e-9, 'case %d: RelativeDistance', c);
    [capped, infoCapped] = dyicascade2(L, H, V, 'Method', 'lsq', 'MaxIterations', 2);
    assert(infoCapped.Iterations == 2 && r(capped) <= r(exact), 'case %d: MaxIterations', c);
    [kept, infoKept] = dyicascade2(L, H, V, 'Method', 'lsq', 'MaxIterations', 0);
    assert(infoKept.Iterations == 0 && isequal(kept, exact), 'case %d: MaxIterations 0 keeps the exact inverse', c);
    x = cumsum(randn(1, 90 + c));
    [l, d] = dycascade1(x, J);
    d(1, :) = d(1, :) .* (abs(d(1, :)) > 1);
    q = @(z) distance1(z, J, l, d);
    assert(q(dyicascade1(l, d, 'Method', 'lsq')) < q(dyicascade1(l, d)), 'case %d: 1D lsq fit', c);
  end
  [~, info] = dyicascade2(L, H, V, 'Method', 'published');
  assert(strcmp(info.Method, 'published') && info.Iterations == 0 && isnan(info.RelativeResidual));

  check_adjoints();

  % Refused arguments, each with its identifier.
  [L, H, V] = dycascade2(rand(8), 2);
  [l, d] = dycascade1(rand(1, 8), 2);
  refused = {
    @() dyicascade2(L, H, V, 'Method', 'fast'), 'dyicascade2:badOption';
    @() dyicascade2(L, H, V, 'Method', 3), 'dyicascade2:badOption';
    @() dyicascade2(L, H, V, 'Tolerance', 0), 'dyicascade2:badOption';
    @() dyicascade2(L, H, V, 'Tolerance', -1), 'dyicascade2:badOption';
    @() dyicascade2(L, H, V, 'MaxIterations', 1.5), 'dyicascade2:badIterations';
    @() dyicascade2(L, H, V, 'Colour', 1), 'dyicascade2:badOption';
    @() dyicascade2(L, H, V, 'Method'), 'dyicascade2:badOption';
    @() dyicascade2(L, H), 'dyicascade2:badInput';
    @() dyicascade2(L, H, V(:, :, 1)), 'dyicascade2:badInput';
    @() dyicascade2({L}, H, V), 'dyicascade2:badClass';
    @() dyicascade1(l, d, 'Method', 'fast'), 'dyicascade1:badOption';
    @() dyicascade1(l, d, 'MaxIterations', -1), 'dyicascade1:badIterations';
    @() dyicascade1(l, d, 'Method', 'lsq', 'MaxIterations', Inf), 'dyicascade1:badIterations';
    @() dyicascade1(l, d, 'Method', 'lsq', 'MaxIterations', NaN), 'dyicascade1:badIterations';
    @() dyicascade2(L, H, V, 'Method', 'lsq', 'MaxIterations', Inf), 'dyicascade2:badIterations';
    @() dyicascade2(L, H, V, 'Method', 'lsq', 'MaxIterations', -Inf), 'dyicascade2:badIterations';
    @() dyicascade2(L, H, V, 'Method', 'lsq', 'MaxIterations', sparse(3)), 'dyicascade2:badIterations';
    @() dyicascade1(l), 'dyicascade1:badInput';
    @() dyicascade1(l.', d), 'dyicascade1:badInput';
  };
  for k = 1:rows(refused)
    try
      refused{k, 1}();
      error('test_icascades:noError', 'case %d was served', k);
    catch err
      assert(strcmp(err.identifier, refused{k, 2}), 'case %d: identifier "%s" (%s)', k, err.identifier, err.message);
    end
  end
  % The help says when each method is the right choice, and its example runs.
  for name = {'dyicascade1', 'dyicascade2'}
    run_help_example(name{1}, {'''exact''', '''published''', '''lsq''', 'Tolerance', 'MaxIterations', ...
                               'a = 5*2^(J-1) - 2', 'modified', 'bit for bit', 'INFO'});
  end
  disp('test_icascades: passed');
end

function check_adjoints()
% <W x, y> = <x, W' y> for one scale and for cascades, 1D and 2D, over
% sizes where the mirror is met once, several times, and periodically.
  here = fileparts(which('dyicascade2'));
  back = cd(fullfile(here, 'private'));
  restore = onCleanup(@() cd(back));
  [h, g] = dy_filter_taps();
  worst = 0;
  for N = [1 2 3 4 5 8 17 64 100]
    for j = [0 1 2 3 4 5 7 12 30]
      x = randn(1, N);
      [l, d] = dyfwd1(x, j);
      yl = randn(1, N);
      yd = randn(1, N);
      lhs = l * yl.' + d * yd.';
      rhs = x * (dy_atrous_adjoint(yl, h, j, 2) + dy_atrous_adjoint(yd, g, j, 2)).';
      worst = max(worst, abs(lhs - rhs) / (norm(x) * norm([yl yd])));
    end
    J = 1 + mod(N, 5);
    c = dy_forward_cascade1(x, J);
    y = {randn(1, N), randn(J, N)};
    lhs = sum(c{1} .* y{1}) + sum(sum(c{2} .* y{2}));
    worst = max(worst, abs(lhs - x * dy_cascade_adjoint1(y{:}).') / (norm(x) * norm([y{1}(:); y{2}(:)])));
  end
  for sz = [1 1; 1 7; 6 1; 2 2; 13 9; 40 33; 20 64]'
    for j = [0 1 2 3 6 30]
      X = randn(sz.');
      [L, H, V] = dyfwd2(X, j);
      A = randn(size(X));
      B = randn(size(X));
      C = randn(size(X));
      lhs = sum(L(:) .* A(:)) + sum(H(:) .* B(:)) + sum(V(:) .* C(:));
      R = dy_atrous_adjoint(dy_atrous_adjoint(A, h, j, 1), h, j, 2) + dy_atrous_adjoint(B, g, j, 2) + ...
          dy_atrous_adjoint(C, g, j, 1);
      worst = max(worst, abs(lhs - sum(X(:) .* R(:))) / (norm(X(:)) * norm([A(:); B(:); C(:)])));
    end
    J = 4;
    c = dy_forward_cascade2(X, J);
    y = {randn(size(X)), randn([size(X), J]), randn([size(X), J])};
    lhs = sum(c{1}(:) .* y{1}(:)) + sum(c{2}(:) .* y{2}(:)) + sum(c{3}(:) .* y{3}(:));
    R = dy_cascade_adjoint2(y{:});
    worst = max(worst, abs(lhs - sum(X(:) .* R(:))) / (norm(X(:)) * norm([y{1}(:); y{2}(:); y{3}(:)])));
  end
  assert(worst <= 1e-13, 'dot-product test of the transposes: %g', worst);
  % Negative scales: the forward is zero, so is its transpose.
  assert(isequal(dy_atrous_adjoint(randn(3, 4), h, -1, 2), zeros(3, 4)));
end

function r = distance2(Z, J, L, H, V)
  [l, h, v] = dycascade2(Z, J);
  r = sqrt(sum((l(:) - L(:)) .^ 2) + sum((h(:) - H(:)) .^ 2) + sum((v(:) - V(:)) .^ 2)) / ...
      sqrt(sum(L(:) .^ 2) + sum(H(:) .^ 2) + sum(V(:) .^ 2));
end

function r = distance1(z, J, L, D)
  [l, d] = dycascade1(z, J);
  r = norm([l - L, d(:).' - D(:).']);
end

function ok = same_bits(a, b)
% Bit for bit, any NaN matching any NaN.
  ok = isequal(size(a), size(b)) && isa(a, 'double') && isa(b, 'double') && isreal(a) && isreal(b);
  if ok
    nan = isnan(a) | isnan(b);
    ok = isequal(isnan(a), isnan(b)) && isequal(typecast(a(~nan), 'uint64'), typecast(b(~nan), 'uint64'));
  end
end
