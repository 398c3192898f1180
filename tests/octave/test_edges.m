% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_edges()
% The multiscale edge functions as a user calls them: dyedges2 on small
% scenes with known edges, dylipschitz1 on the four model singularities,
% dymaxima1/2 and dyfrommaxima1/2 round trips, and every refusal.
  randn('state', 12);
  rand('state', 12);

  % --- dyedges2 ---------------------------------------------------------
  % A disc of radius 20.5 at a non-integer centre: every edge pixel within
  % 1.5 px of the circle and the circle covered, clean and with noise.
  [c, r] = meshgrid(1:96);
  dist = hypot(r - 47.3, c - 45.6) - 20.5;
  disc = min(max(0.5 - dist, 0), 1);        % anti-aliased by its coverage
  for noise = [0 0.05]
    X = disc + noise * randn(96);
    [E, S] = dyedges2(X);
    assert(islogical(E) && isequal(size(E), size(X)), 'dyedges2: E is not a logical map of X''s size');
    d = abs(dist(E));
    assert(~isempty(d) && max(d) <= 1.5, 'noise %g: an edge pixel %.2f px off the circle', noise, max(d));
    ring = abs(dist) <= 0.5;
    [er, ec] = find(E);
    [rr, rc] = find(ring);
    missed = 0;
    for k = 1:numel(rr)
      missed = missed + (min(hypot(er - rr(k), ec - rc(k))) > 1.5);
    end
    assert(missed <= 0.02 * numel(rr), 'noise %g: %d of %d circle pixels without an edge near', noise, missed, numel(rr));
    if noise > 0
      assert(abs(S.noise - noise) < 0.2 * noise, 'noise estimate %.4f for %.4f', S.noise, noise);
    end
    a = S.alpha(E);
    assert(all(isnan(S.alpha(~E))) && abs(median(a)) < 0.15, 'a step edge has exponent %.2f', median(a));
  end
  K = numel(S.scales);
  assert(isequal(S.scales, 0:3) && isequal(size(S.modulus), [96 96 K]) && islogical(S.kept) && ...
         all(all(any(S.kept, 3) <= any(S.maxima, 3))), 'S: scales, sizes or kept outside the maxima');
  p = S.parent(:, :, 1:K-1);
  kept = S.kept(:, :, 1:K-1);
  assert(all(p(~kept) == 0) && all(p(:) >= 0), 'S.parent set off the kept maxima');
  for k = 1:K-1
    pk = S.parent(:, :, k);
    coarser = S.kept(:, :, k + 1);
    assert(all(coarser(pk(pk > 0))), 'scale %d: a parent that is not kept one scale coarser', k - 1);
  end

  % The edge follows a step at a non-integer position to the right pixel
  % (the planes' shift toward the start compensated), in both directions.
  for pos = [30.2 30.7 31.5]
    X = double((1:64) > pos) .* ones(64, 1);
    E = dyedges2(X);
    cols = find(any(E, 1));
    assert(isequal(cols, round(pos + 0.5)) || isequal(cols, [floor(pos + 0.5), ceil(pos + 0.5)]), ...
           'step at %.1f: edges in columns %s', pos, mat2str(cols));
    Et = dyedges2(X');
    assert(isequal(Et, E'), 'step at %.1f: the transposed image has other edges', pos);
  end

  % Constant, tiny and degenerate images: no edges and no error.
  for X = {zeros(40), 7 * ones(33, 50), 5, [1 2 3], zeros(0, 0), zeros(3, 0), rand(1, 40), rand(3, 3), ...
           uint8(200 * ones(20)), true(16), nan(20)}
    E = dyedges2(X{1});
    assert(islogical(E) && isequal(size(E), size(X{1})), 'size %s: E of the wrong size', mat2str(size(X{1})));
    if ~any(strcmp(class(X{1}), {'double'})) || numel(X{1}) < 9 || all(X{1}(:) == X{1}(1)) || all(isnan(X{1}(:)))
      assert(~any(E(:)), 'size %s (%s): edges in an image without any', mat2str(size(X{1})), class(X{1}));
    end
  end
  assert(isequal(dyedges2(uint8(255 * disc)), dyedges2(255 * disc)), 'uint8 and double disagree');

  % NaN pixels: never edges; a NaN patch in a flat region adds none; the
  % disc's edge away from a NaN patch on it stays.
  X = disc;
  X(10:14, 10:14) = NaN;
  X(46:48, 24:27) = NaN;     % on the disc's left edge
  E = dyedges2(X);
  assert(~any(E(isnan(X))), 'an edge on a NaN pixel');
  assert(~any(any(E(1:20, 1:20))), 'the NaN patch in the flat corner made edges');
  far = hypot(r - 47.3, c - 45.6) <= 22 & hypot(r - 47, c - 25) > 8;
  assert(nnz(E & far) >= 0.9 * nnz(dyedges2(disc) & far), 'NaN pixels removed edges far from them');
  X = disc; X(30, 60) = Inf;
  E = dyedges2(X);
  assert(islogical(E) && E(30, 60) >= 0, 'Inf pixel');

  % Options.
  E1 = dyedges2(disc, 'Scales', 1:3);
  E2 = dyedges2(disc, 'Scales', 0:3, 'OutputScale', 2);
  assert(any(E1(:)) && any(E2(:)), 'options gave no edges');
  assert(~any(any(dyedges2(disc, 'Threshold', [1e6 1e7], 'MinStrength', 10))), 'huge thresholds kept edges');

  % Classes as imread returns them: integer and logical images give the
  % edges of double(X), single ones the same edges with single planes in S,
  % and a colour image the edges of each channel.
  bright = 200 * disc + 20;
  for cls = {'uint8', 'uint16', 'int16', 'single'}
    Xc = cast(bright, cls{1});
    [E, S] = dyedges2(Xc);
    [Ed, Sd] = dyedges2(double(Xc));
    assert(isequal(E, Ed) && isequal(dyedges2(Xc), Ed), '%s: edges differ from those of double(X)', cls{1});
    want = 'double';
    if strcmp(cls{1}, 'single'), want = 'single'; end
    assert(isequal(S.modulus, cast(Sd.modulus, want)) && isa(S.alpha, want) && isequaln(S.alpha, cast(Sd.alpha, want)), ...
           '%s: S.modulus of class %s, or S not that of double(X) in it', cls{1}, class(S.modulus));
  end
  assert(isequal(dyedges2(disc > 0.5), dyedges2(double(disc > 0.5))), 'logical: edges differ from double(X)');
  rgb = cat(3, disc, 1 - disc, (r > 60.5) * 1.0);
  [E, S] = dyedges2(uint8(255 * rgb));
  assert(isequal(size(E), [96 96 3]) && islogical(E) && isequal(size(S), [1 3]), 'colour: E or S of the wrong size');
  for ch = 1:3
    [Ec, Sc] = dyedges2(double(uint8(255 * rgb(:, :, ch))));
    assert(isequal(E(:, :, ch), Ec) && isequal(S(ch).modulus, Sc.modulus), 'colour: channel %d differs from grey', ch);
  end
  assert(isequal(dyedges2(uint8(255 * rgb)), E), 'colour: E alone differs from E beside S');
  assert(~any(any(E(:, :, 1) & ~E(:, :, 2) & abs(dist) < 1)), 'colour: a channel and its negative disagree');

  % Refusals, each naming X and what is accepted.
  refusals = {
    rand(8, 8, 2), 'dyedges2:badShape';
    rand(8, 8, 3, 2), 'dyedges2:badShape';
    complex(rand(8), 1), 'dyedges2:complexInput';
    'text image', 'dyedges2:badClass';
    int32(ones(8)), 'dyedges2:badClass';
    {rand(8)}, 'dyedges2:badClass';
    sparse(rand(8)), 'dyedges2:sparseInput';
  };
  for k = 1:rows(refusals)
    expect_error(@() dyedges2(refusals{k, 1}), refusals{k, 2});
  end
  expect_error(@() dyedges2(rand(8), 'Scales', -1), 'dyedges2:badInput');
  expect_error(@() dyedges2(rand(8), 'Threshold', [5 1]), 'dyedges2:badInput');
  expect_error(@() dyedges2(rand(8), 'NoSuchOption', 1), 'dyedges2:badInput');
  expect_error(@() dyedges2(rand(32), 'Scales', 0:2, 'OutputScale', 3), 'dyedges2:badScale');
  expect_error(@() dyedges2(rand(31), 'Scales', 0:4), 'dyedges2:scaleTooLarge');

  % --- dylipschitz1 -----------------------------------------------------
  t = 1:512;
  cases = {@(t) double(t == 250), -1; @(t) double(t > 250.5), 0; @(t) sqrt(abs(t - 250.3)), 0.5; ...
           @(t) abs(t - 250.3), 1};
  for k = 1:rows(cases)
    [P, A] = dylipschitz1(cases{k, 1}(t));
    assert(numel(P) == 1 && abs(P - 250.5) <= 1.5 && abs(A - cases{k, 2}) <= 0.1, ...
           'case %d: positions %s, exponents %s, want one near 250 with %g', k, mat2str(P, 4), mat2str(A, 3), cases{k, 2});
  end
  x = double(t > 250.5) + 0.01 * randn(size(t));
  [P, A] = dylipschitz1(x);
  assert(numel(P) == 1 && abs(P - 250.5) <= 1.5 && abs(A) <= 0.15, 'noisy step: %s %s', mat2str(P), mat2str(A));
  [P, A, L] = dylipschitz1([double(t > 100.5), double(t > 300.5) * 3]);  % up, down at 512.5, up
  assert(isequal(P, [100.5 512.5 812.5]) && all(abs(A) < 0.1) && numel(L) == 3, 'three steps: %s %s', mat2str(P), mat2str(A));
  for x = {zeros(1, 100), 3 * ones(1, 300), linspace(0, 1, 256), [1 2 3], 5}
    [P, A] = dylipschitz1(x{1});
    assert(isempty(P) && isempty(A), 'no singularity in %s', mat2str(size(x{1})));
  end
  % a column signal gives columns, a single one single results, uint8 those of double(x)
  x = double(t > 250.5);
  [P, A] = dylipschitz1(x);
  [Pc, Ac] = dylipschitz1(x');
  [Ps, As] = dylipschitz1(single(x));
  assert(isequal(Pc, P') && isequal(Ac, A') && isa(Ps, 'single') && isequal(As, single(A)), 'column or single signal');
  [P8, A8] = dylipschitz1(uint8(200 * x));
  [Pd, Ad] = dylipschitz1(200 * x);
  assert(isequal(P8, Pd) && isequal(A8, Ad), 'uint8: other singularities than double(x)');
  expect_error(@() dylipschitz1([1 NaN 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17]), 'dylipschitz1:notFinite');
  expect_error(@() dylipschitz1(rand(1, 64), 'Scales', 1:5), 'dylipschitz1:scaleTooLarge');

  % --- dymaxima2 / dyfrommaxima2 ---------------------------------------
  X = 50 * disc + 20 * (r > 70) + 10 * sin(c / 9) + 255 * (abs(r - 20) < 0.5 & c > 60);
  R = dymaxima2(X, 4);
  assert(strcmp(R.kind, 'dymaxima2') && isequal(R.size, [96 96]) && numel(R.index) == 4 && ...
         isa(R.index{1}, 'uint32'), 'dymaxima2: fields');
  [L, H, V] = dycascade2(X, 4);
  assert(isequal(R.lowpass, L), 'dymaxima2: lowpass is not the last LOWPASS');
  psnrOf = @(Y, rows, cols) 10 * log10(max(X(:) - min(X(:))) ^ 2 / mean(reshape(Y(rows, cols) - X(rows, cols), [], 1) .^ 2));
  distance = zeros(1, 3);
  for k = 1:3
    [Y, info] = dyfrommaxima2(R, 'Iterations', 10 * k);
    assert(info.Iterations == 10 * k, 'dyfrommaxima2 ran %d iterations, not %d', info.Iterations, 10 * k);
    distance(k) = info.RelativeDistance;
  end
  psnr = psnrOf(Y, 1:96, 1:96);
  assert(psnr > 30 && all(diff(distance) < 0), 'rebuilt from maxima: %.1f dB, distances %s', psnr, mat2str(distance, 3));
  % the borders as right as the rest: the frame of 8 pixels all round
  frame = psnrOf(Y, [1:8, 89:96], 1:96);
  assert(frame > psnr - 3, 'rebuilt from maxima: %.1f dB in the border frame, %.1f dB over all', frame, psnr);
  Y0 = dyfrommaxima2(R, 'Iterations', 0);
  assert(psnrOf(Y0, 1:96, 1:96) < psnr - 5, 'iterations did little');
  for start = {'inverse', 'maxima'}
    Ys = dyfrommaxima2(R, 'Iterations', 30, 'Start', start{1});
    assert(psnrOf(Ys, 1:96, 1:96) > 30, 'start %s: %.1f dB', start{1}, psnrOf(Ys, 1:96, 1:96));
  end
  % damaged or foreign structures, each refused naming the field
  damage = {
    @(R) rmfield(R, 'lowpass'), 'lowpass';
    @(R) setfield(R, 'kind', 'dymaxima1'), 'kind';
    @(R) setfield(R, 'J', 9), 'J';
    @(R) setfield(R, 'lowpass', R.lowpass(1:10, :)), 'lowpass';
    @(R) setfield(R, 'index', R.index(1:3)), 'index';
    @(R) setfield(R, 'hor', [R.hor(1:3), {R.hor{4}(1:end-1)}]), 'hor';
    @(R) setfield(R, 'index', [{R.index{1} + 1e6}, R.index(2:4)]), 'index';
    @(R) setfield(R, 'ver', [{R.ver{1} * NaN}, R.ver(2:4)]), 'ver';
    @(R) setfield(R, 'size', [96 96 1]), 'size';
  };
  for k = 1:rows(damage)
    try
      dyfrommaxima2(damage{k, 1}(R));
      error('test:noError', 'damaged field %s accepted', damage{k, 2});
    catch err
      assert(strcmp(err.identifier, 'dyfrommaxima2:badMaxima') && ~isempty(strfind(err.message, ['''' damage{k, 2} ''''])), ...
             'damaged %s: %s (%s)', damage{k, 2}, err.message, err.identifier);
    end
  end
  expect_error(@() dyfrommaxima2(struct('a', 1)), 'dyfrommaxima2:badMaxima');
  expect_error(@() dyfrommaxima2(42), 'dyfrommaxima2:badMaxima');
  expect_error(@() dymaxima2(rand(16), 5), 'dymaxima2:scaleTooLarge');
  expect_error(@() dymaxima2([1 NaN; 3 4], 1), 'dymaxima2:notFinite');
  R = dymaxima2(zeros(16), 3);
  assert(all(cellfun(@isempty, R.index)) && isequal(dyfrommaxima2(R), zeros(16)), 'a flat image has no maxima');

  % classes and colour: integer images give the maxima of double(X), a
  % single one single values and a single image back; colour one
  % representation per channel, rebuilt whole
  R8 = dymaxima2(uint8(X), 3);
  assert(isequal(R8, dymaxima2(double(uint8(X)), 3)), 'uint8: another representation than of double(X)');
  Rs = dymaxima2(single(X), 3);
  Rd = dymaxima2(double(single(X)), 3);
  assert(isa(Rs.lowpass, 'single') && isa(Rs.hor{1}, 'single') && isequal(Rs.index, Rd.index) && ...
         isequal(Rs.lowpass, single(Rd.lowpass)), 'single: representation');
  Ys = dyfrommaxima2(Rs, 'Iterations', 10);
  assert(isa(Ys, 'single') && max(abs(double(Ys(:)) - dyfrommaxima2(Rd, 'Iterations', 10)(:))) < 1e-3 * max(abs(X(:))), ...
         'single: rebuilt image');
  rgb = uint16(cat(3, X, fliplr(X), X') * 200);
  Rc = dymaxima2(rgb, 3);
  assert(isequal(size(Rc), [1 3]) && isequal(Rc(2), dymaxima2(double(rgb(:, :, 2)), 3)), 'colour: R per channel');
  Yc = dyfrommaxima2(Rc, 'Iterations', 5);
  assert(isequal(size(Yc), [96 96 3]) && isequal(Yc(:, :, 3), dyfrommaxima2(Rc(3), 'Iterations', 5)), ...
         'colour: rebuilt per channel');
  R0 = dymaxima2(X, 0);
  assert(R0.J == 0 && isequal(R0.lowpass, X) && isequal(dyfrommaxima2(R0), X), 'J = 0: X itself');
  refusals = {
    @() dymaxima2(rand(8, 8, 2), 2), 'dymaxima2:badShape';
    @() dymaxima2(int32(ones(8)), 2), 'dymaxima2:badClass';
    @() dymaxima2(complex(rand(8), 1), 2), 'dymaxima2:complexInput';
    @() dymaxima2(sparse(rand(8)), 2), 'dymaxima2:sparseInput';
    @() dymaxima2(rand(8), 1.5), 'dymaxima2:badScaleCount';
    @() dymaxima2(rand(8), -1), 'dymaxima2:badScaleCount';
    @() dymaxima2(rand(8), 32), 'dymaxima2:badScaleCount';
    @() dymaxima2(rand(8), 'a'), 'dymaxima2:badScaleCount';
    @() dyfrommaxima2(Rc(1:2)), 'dyfrommaxima2:badMaxima';
    @() dyfrommaxima2([Rc(1), dymaxima2(X, 2), Rc(3)]), 'dyfrommaxima2:badMaxima';
    @() dymaxima1(rand(4), 2), 'dymaxima1:badShape';
    @() dymaxima1({1, 2}, 1), 'dymaxima1:badClass';
    @() dymaxima1(rand(1, 64), 2.5), 'dymaxima1:badScaleCount';
    @() dylipschitz1(rand(4, 4)), 'dylipschitz1:badShape';
    @() dylipschitz1(int32(1:64)), 'dylipschitz1:badClass';
    @() dylipschitz1(complex(1:64, 1)), 'dylipschitz1:complexInput';
  };
  for k = 1:rows(refusals)
    expect_error(refusals{k, :});
  end

  % --- dymaxima1 / dyfrommaxima1 ---------------------------------------
  t = (0:511) / 512;
  x = sin(2 * pi * 2 * t) + (t > 0.3) - 0.6 * (t > 0.7) + 2 * t .* (t > 0.5);
  R = dymaxima1(x, 5);
  assert(all(cellfun(@(p, j) all(mod(p - 2 ^ j + 0.5, 1) == 0), R.position, num2cell(0:4))), ...
         'positions are not k + 2^j - 1/2');
  y = dyfrommaxima1(R, 'Iterations', 50);
  assert(norm(y - x) / norm(x) < 2e-2, 'signal rebuilt from maxima: relative error %.3g', norm(y - x) / norm(x));
  bad = R; bad.position{2} = bad.position{2} + 0.25;
  expect_error(@() dyfrommaxima1(bad), 'dyfrommaxima1:badMaxima');
  bad = R; bad.detail = bad.detail(1:2);
  expect_error(@() dyfrommaxima1(bad), 'dyfrommaxima1:badMaxima');
  expect_error(@() dyfrommaxima1(dymaxima2(rand(16), 2)), 'dyfrommaxima1:badMaxima');
  % a column signal: positions as for the row, the signal rebuilt as a column
  Rc = dymaxima1(x', 5);
  assert(isequal(Rc.size, [512 1]) && isequal(Rc.position, R.position) && isequal(Rc.lowpass, R.lowpass'), ...
         'column: representation');
  yc = dyfrommaxima1(Rc, 'Iterations', 50);
  assert(iscolumn(yc) && max(abs(yc - y')) < 1e-12, 'column: rebuilt signal');
  ys = dyfrommaxima1(dymaxima1(single(x), 5), 'Iterations', 50);
  assert(isa(ys, 'single') && norm(double(ys) - x) / norm(x) < 2e-2, 'single: rebuilt signal');
  assert(isequal(dymaxima1(int16(round(100 * x)), 4), dymaxima1(round(100 * x), 4)), 'int16: representation');

  expect_error(@() dymaxima1(rand(1, 20), 5), 'dymaxima1:scaleTooLarge');

  % --- help: synopsis, example that runs, See also ----------------------
  for name = {'dyedges2', 'dylipschitz1', 'dymaxima1', 'dyfrommaxima1', 'dymaxima2', 'dyfrommaxima2', 'dyedgesdemo', ...
              'dyedgemap2'}
    run_help_example(name{1}, {'Example', 'See also'});
  end
  disp('test_edges: passed');
end

function expect_error(fn, identifier)
  try
    fn();
  catch err
    assert(strcmp(err.identifier, identifier), 'error "%s" (%s), want %s', err.message, err.identifier, identifier);
    assert(~isempty(err.message), 'empty message for %s', identifier);
    return;
  end
  error('test:noError', 'no error, want %s', identifier);
end
