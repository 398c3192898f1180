% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_numeric_safety()
% The numeric M-file tools (dydenoise1/2, dylipschitz1, dyedges2, dymaxima1/2,
% dyfrommaxima1/2) at any scale of the input and against hostile options:
% for c a power of two from 2^-1040 (X subnormal) to 2^1000, c*X gives
% exactly c times the values in X's units and the same positions, maps and
% exponents; inputs near realmax give finite results and find what a unit
% input finds; 'Scales' that the tool cannot follow scale by scale and
% iteration counts that are not finite whole numbers are refused with an
% identifier; and every refusal of a hostile option or first argument has
% the tool's identifier and names the argument.
  rand('state', 5);
  randn('state', 5);
  % Unit data whose values are multiples of 2^-20 (or 0): c*X is exact for
  % every c of the table, 2^-1000 included.
  onGrid = @(A) round(A * 2^20) / 2^20;
  [c, r] = meshgrid(1:48);
  disc = min(max(0.5 - (hypot(r - 23.3, c - 25.6) - 12.5), 0), 1);
  X = onGrid(0.8 * disc + 0.1 + 0.03 * randn(48));
  t = 1:256;
  x = onGrid(0.6 * (t > 100.5) + 0.3 * sqrt(abs(t - 180.3)) / 16 + 0.01 * randn(size(t)));
  % Maxima representations with their values mapped by f (on the grid too).
  map1 = @(R, f) setfield(setfield(R, 'lowpass', f(R.lowpass)), 'detail', cellfun(f, R.detail, 'UniformOutput', false));
  map2 = @(R, f) setfield(setfield(setfield(R, 'lowpass', f(R.lowpass)), 'hor', cellfun(f, R.hor, ...
                 'UniformOutput', false)), 'ver', cellfun(f, R.ver, 'UniformOutput', false));
  R1 = map1(dymaxima1(x, 4), onGrid);
  R2 = map2(dymaxima2(X, 3), onGrid);
  scaleR = @(R, s) map1(R, @(d) s * d);
  scaleR2 = @(R, s) map2(R, @(d) s * d);

  % --- scale invariance ------------------------------------------------
  % Each tool as a function of the scale s: {values in X's units}, {values
  % without units}.
  tools = {
    'dydenoise2',             @(s) pair(@() dydenoise2(s * X), 2, [1 2], []);
    'dydenoise2 SIGMA lsq',   @(s) pair(@() dydenoise2(s * X, s * 0.03125, 'Method', 'lsq', 'Iterations', 2), 1, 1, []);
    'dydenoise1',             @(s) pair(@() dydenoise1(s * x), 2, [1 2], []);
    'dydenoise1 SIGMA lsq',   @(s) pair(@() dydenoise1(s * x, s * 0.0078125, 'Method', 'lsq'), 1, 1, []);
    'dylipschitz1',           @(s) lipschitz(s * x, {});
    'dylipschitz1 NoiseLevel', @(s) lipschitz(s * x, {'NoiseLevel', s * 0.0078125});
    'dyedges2 E',             @(s) {{}, {dyedges2(s * X)}};
    'dyedges2 E, S',          @(s) edges(s * X, {});
    'dyedges2 NoiseLevel',    @(s) edges(s * X, {'NoiseLevel', s * 0.03125});
    'dymaxima1',              @(s) maxima1(dymaxima1(s * x, 4));
    'dymaxima2',              @(s) maxima2(dymaxima2(s * X, 3));
    'dyfrommaxima1',          @(s) {{dyfrommaxima1(scaleR(R1, s), 'Iterations', 5)}, {}};
    'dyfrommaxima2',          @(s) {{dyfrommaxima2(scaleR2(R2, s), 'Iterations', 5)}, {}};
  };
  scales = [2^-1040, 2^-1000, 2^-60, 2^60, 2^1000];   % 2^-1040: X itself subnormal
  failures = {};
  for i = 1:rows(tools)
    unit = tools{i, 2}(1);
    assert(all(cellfun(@(v) all(isfinite(v(:))), unit{1})), '%s: not finite at scale 1', tools{i, 1});
    for s = scales
      got = tools{i, 2}(s);
      for k = 1:numel(unit{1})
        if ~isequal(got{1}{k}, s * unit{1}{k})
          failures{end + 1} = sprintf('%s, c = 2^%d: value %d is not c times that of X (%d of %d elements not finite)', ...
                                      tools{i, 1}, log2(s), k, nnz(~isfinite(got{1}{k})), numel(got{1}{k})); %#ok<AGROW>
        end
      end
      for k = 1:numel(unit{2})
        if ~isequaln(got{2}{k}, unit{2}{k})
          failures{end + 1} = sprintf('%s, c = 2^%d: output %d (positions, map or exponents) differs from that of X', ...
                                      tools{i, 1}, log2(s), k); %#ok<AGROW>
        end
      end
    end
  end
  assert(isempty(failures), '%d scale failures:\n  %s', numel(failures), strjoin(failures, '\n  '));
  % The unit data has something to show: edges, a step, a noise level.
  [P, A] = dylipschitz1(x);
  assert(nnz(dyedges2(X)) > 50 && any(abs(P - 100.5) <= 1.5) && ~isequal(dydenoise2(X), X), 'the unit data shows nothing');

  % --- inputs near realmax ---------------------------------------------
  Y = dydenoise2(1e308 * rand(64), []);
  assert(all(isfinite(Y(:))), 'dydenoise2 of 1e308*rand(64): %d of 4096 not finite', nnz(~isfinite(Y)));
  [Y, s] = dydenoise2(-1e308 * ones(16), []);
  assert(isequal(Y, -1e308 * ones(16)) && s == 0, 'dydenoise2 of a constant -1e308: not X itself with SIGMA 0');
  [P, A] = dylipschitz1([zeros(1, 100) 1e308 * ones(1, 100)]);
  assert(numel(P) == 1 && abs(P - 100.5) <= 1 && abs(A) < 0.1, 'dylipschitz1 of a step to 1e308: %s %s', ...
         mat2str(P), mat2str(A, 3));
  [P1, A1] = dylipschitz1([zeros(1, 100) ones(1, 100)]);
  assert(isequal(P, P1) && abs(A - A1) < 1e-9, 'a step to 1e308 and a step to 1 differ');
  E = dyedges2(X - 0.5);
  assert(isequal(dyedges2(2^1023 * (X - 0.5)), E), 'dyedges2 of 2^1023*(X - 0.5): other edges than of X - 0.5');
  assert(nnz(xor(dyedges2(1.5e308 * (X - 0.5)), E)) <= 0.05 * nnz(E), 'dyedges2 of 1.5e308*(X - 0.5): other edges');

  % --- Scales that cannot be followed scale by scale --------------------
  step = double(t > 120.5);
  assert(numel(dylipschitz1(step)) == 1 && numel(dylipschitz1(step, 'Scales', 2:4)) == 1, 'the step is not found');
  bad = {
    @() dylipschitz1(step, 'Scales', [1 3 5]), 'dylipschitz1:badScales';
    @() dylipschitz1(step, 'Scales', [3 2 1]), 'dylipschitz1:badScales';
    @() dylipschitz1(step, 'Scales', [2 2 3]), 'dylipschitz1:badScales';
    @() dylipschitz1(step, 'Scales', 3), 'dylipschitz1:badScales';
    @() dyedges2(X, 'Scales', [0 2]), 'dyedges2:badScales';
    @() dyedges2(X, 'Scales', [2 1 0]), 'dyedges2:badScales';
    @() dyedges2(X, 'Scales', [0 1 1 2]), 'dyedges2:badScales';
  };
  for k = 1:rows(bad)
    refused(bad{k, 1}, bad{k, 2}, 'Scales', sprintf('Scales case %d', k));
  end

  % --- iteration counts ------------------------------------------------
  % 0 stays: the start itself, or the exact inverse for 'lsq'.
  assert(isequal(dydenoise2(X, 0.03, 'Method', 'lsq', 'Iterations', 0), dydenoise2(X, 0.03)), 'lsq, 0 iterations');
  assert(isequal(dydenoise1(x, 0.01, 'Method', 'lsq', 'Iterations', 0), dydenoise1(x, 0.01)), 'lsq 1D, 0 iterations');
  [~, info] = dyfrommaxima2(R2, 'Iterations', 0);
  assert(info.Iterations == 0, 'dyfrommaxima2 with 0 iterations');
  calls = {
    'dydenoise2', @(n) dydenoise2(X, [], 'Method', 'lsq', 'Iterations', n);
    'dydenoise1', @(n) dydenoise1(x, [], 'Method', 'lsq', 'Iterations', n);
    'dyfrommaxima1', @(n) dyfrommaxima1(R1, 'Iterations', n);
    'dyfrommaxima2', @(n) dyfrommaxima2(R2, 'Iterations', n);
  };
  % Inf last: the tools before these checks never returned from it.
  counts = {NaN, -1, 1.5, [1 2], zeros(1, 0), 'a', true, 1i, sparse(2), {3}, -Inf, Inf};
  for i = 1:rows(calls)
    for k = 1:numel(counts)
      refused(@() calls{i, 2}(counts{k}), [calls{i, 1} ':badIterations'], 'Iterations', ...
              sprintf('%s, Iterations %s', calls{i, 1}, disp_value(counts{k})));
    end
  end

  % --- hostile options: the tool's identifier, the argument named -------
  hostile = {
    @() dyedges2(X, 'MinLength', sparse(5)), 'MinLength';
    @() dyedges2(X, 'Radius', NaN), 'Radius';
    @() dyedges2(X, 'Radius', 100), 'Radius';
    @() dyedges2(X, 'AngleTolerance', Inf), 'AngleTolerance';
    @() dyedges2(X, 'Threshold', [1 NaN]), 'Threshold';
    @() dyedges2(X, 'Threshold', 3), 'Threshold';
    @() dyedges2(X, 'NoiseLevel', 1i), 'NoiseLevel';
    @() dyedges2(X, 'NoiseLevel', Inf), 'NoiseLevel';
    @() dyedges2(X, 'FollowThreshold', 'high'), 'FollowThreshold';
    @() dyedges2(X, 'CoarserRatio', -1), 'CoarserRatio';
    @() dyedges2(X, 'CoarserRatio', [1 2]), 'CoarserRatio';
    @() dyedges2(X, 'MinStrength', {0.1}), 'MinStrength';
    @() dyedges2(X, 'OutputScale', 'a'), 'OutputScale';
    @() dyedges2(X, 'Scales', [0 NaN]), 'Scales';
    @() dyedges2(X, 'Scales', sparse([0 1])), 'Scales';
    @() dyedges2(X, 'Scales'), 'Scales';
    @() dyedges2(X, 5, 6), 'argument 2';
    @() dyedges2(X, 'Bogus', 1), 'Bogus';
    @() dylipschitz1(x, 'Threshold', Inf), 'Threshold';
    @() dylipschitz1(x, 'Threshold', [1 2]), 'Threshold';
    @() dylipschitz1(x, 'MinStrength', sparse(0.1)), 'MinStrength';
    @() dylipschitz1(x, 'NoiseLevel', NaN), 'NoiseLevel';
    @() dylipschitz1(x, 'NoiseLevel', 'a'), 'NoiseLevel';
    @() dylipschitz1(x, 'Scales', [1.5 2.5]), 'Scales';
    @() dylipschitz1(x, 'Scales', {1, 2}), 'Scales';
    @() dylipschitz1(x, 'Scales', 1:3, 'Threshold'), 'Threshold';
    @() dylipschitz1(x, {1}, 2), 'argument 2';
    @() dydenoise2(X, sparse(0.1)), 'SIGMA';
    @() dydenoise2(X, 0.1 + 1i), 'SIGMA';
    @() dydenoise2(X, 0.1, 'Scales', sparse(3)), 'Scales';
    @() dydenoise2(X, 0.1, 'Scales', Inf), 'Scales';
    @() dydenoise2(X, 0.1, 'Window', NaN), 'Window';
    @() dydenoise2(X, 0.1, 'Window', 'big'), 'Window';
    @() dydenoise2(X, 0.1, 'Method', 5), 'Method';
    @() dydenoise2(X, 0.1, 'Scales'), 'Scales';
    @() dydenoise2(X, 'Scales'), 'Scales';
    @() dydenoise2(X, 0.1, 5, 6), 'argument 3';
    @() dydenoise1(x, [], 'Window', 4), 'Window';
    @() dydenoise1(x, [], 'Scales', [2 3]), 'Scales';
    @() dydenoise1(x, 0.1, 'Method', {}), 'Method';
    @() dydenoise1(x, 'Window'), 'Window';
    @() dymaxima1(x, 4, 'Threshold', -1), 'Threshold';
    @() dymaxima1(x, 4, 'Threshold', NaN), 'Threshold';
    @() dymaxima1(x, 4, 'Threshold'), 'Threshold';
    @() dymaxima1(x, NaN), 'J';
    @() dymaxima2(X, 3, 'Threshold', Inf), 'Threshold';
    @() dymaxima2(X, 3, 'Threshold', sparse(0.1)), 'Threshold';
    @() dymaxima2(X, 3, 7), 'argument 3';
    @() dyfrommaxima1(R1, 'Tolerance', NaN), 'Tolerance';
    @() dyfrommaxima1(R1, 'Start', 5), 'Start';
    @() dyfrommaxima1(R1, 'Iterations'), 'Iterations';
    @() dyfrommaxima1(R1, 3), 'argument 2';
    @() dyfrommaxima1(setfield(R1, 'lowpass', complex(R1.lowpass)), 'Iterations', 2), 'lowpass';
    @() dyfrommaxima2(R2, 'Tolerance', -1), 'Tolerance';
    @() dyfrommaxima2(R2, 'Tolerance', Inf), 'Tolerance';
    @() dyfrommaxima2(R2, 'Start', {}), 'Start';
    @() dylipschitz1(), 'x';
    @() dyedges2(), 'X';
    @() dymaxima1(x), 'J';
    @() dymaxima2(), 'X';
    @() dyfrommaxima1(), 'R';
    @() dyfrommaxima2(), 'R';
  };
  for k = 1:rows(hostile)
    name = func2str(hostile{k, 1});
    tool = regexp(name, 'dy[a-z0-9]+', 'match', 'once');
    refused(hostile{k, 1}, [tool ':'], hostile{k, 2}, name);
  end
  % The first argument spoiled: each tool refuses it with its identifier,
  % naming it.
  firsts = {
    'dydenoise2', 'X', @(A) dydenoise2(A);
    'dydenoise1', 'X', @(A) dydenoise1(A);
    'dylipschitz1', 'x', @(A) dylipschitz1(A);
    'dyedges2', 'X', @(A) dyedges2(A);
    'dymaxima1', 'x', @(A) dymaxima1(A, 2);
    'dymaxima2', 'X', @(A) dymaxima2(A, 2);
    'dyfrommaxima1', 'R', @(A) dyfrommaxima1(A);
    'dyfrommaxima2', 'R', @(A) dyfrommaxima2(A);
  };
  spoiled = {int32(ones(8)), sparse(ones(8)), complex(ones(8), 1), 'image.png', {ones(8)}, ones(8, 8, 2), @sin};
  for i = 1:rows(firsts)
    for k = 1:numel(spoiled)
      refused(@() firsts{i, 3}(spoiled{k}), [firsts{i, 1} ':'], firsts{i, 2}, sprintf('%s, first argument %s %s', ...
              firsts{i, 1}, mat2str(size(spoiled{k})), class(spoiled{k})));
    end
  end
  disp('test_numeric_safety: passed');
end

function out = pair(fn, nout, units, none)
% The outputs of fn() sorted into {in X's units}, {without units}.
  v = cell(1, nout);
  [v{:}] = fn();
  out = {v(units), v(none)};
end

function out = lipschitz(x, opts)
  [P, A, L] = dylipschitz1(x, opts{:});
  out = {{[L.modulus]}, {P, A, [L.scales], [L.position]}};
end

function out = edges(X, opts)
  [E, S] = dyedges2(X, opts{:});
  out = {{S.noise, S.thresholds, S.modulus}, {E, S.alpha, S.angle, S.maxima, S.kept, S.parent}};
end

function out = maxima1(R)
  out = {{R.lowpass, R.detail{:}}, {R.position{:}}};
end

function out = maxima2(R)
  out = {{R.lowpass, R.hor{:}, R.ver{:}}, {R.index{:}}};
end

function refused(fn, identifier, argument, what)
% fn() must be refused with an identifier that is IDENTIFIER (or begins with
% it, when it ends in ':') and a message that names ARGUMENT.
  try
    fn();
  catch err
    if identifier(end) == ':'
      ok = strncmp(err.identifier, identifier, numel(identifier));
    else
      ok = strcmp(err.identifier, identifier);
    end
    assert(ok, '%s: identifier "%s" (%s), want %s', what, err.identifier, err.message, identifier);
    if numel(argument) == 1
      named = ~isempty(regexp(err.message, ['\<' argument '\>'], 'once'));   % X, x, R, J: as a word
    else
      named = ~isempty(strfind(lower(err.message), lower(argument)));
    end
    assert(named, '%s: the message "%s" does not name %s', what, err.message, argument);
    return;
  end
  error('test_numeric_safety:noError', '%s: served, want %s', what, identifier);
end

function text = disp_value(v)
  if ischar(v)
    text = ['''' v ''''];
  elseif isnumeric(v) && isreal(v) && ~issparse(v)
    text = mat2str(v);
  else
    text = class(v);
  end
end
