% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_maxima_chain()
% The compiled routes of dymaxima1, dymaxima2 and dylipschitz1 (the chains
% maxima_dymaxima1, maxima_dymaxima2, lipschitz_dylipschitz1) give the bits
% of the M-file routes they replace (private dy_maxima_reference1/2 and
% dy_lipschitz_reference1, over the one-scale plug-ins, the cascades and
% Octave's median, sort and polyfit), every field of R and POS, ALPHA,
% LINES, classes included, over a table of inputs (random, steps, ramps,
% constants, tiny, colour, classes, far from unit size), thresholds and
% Scales; dyfrommaxima1/2 rebuild the same bits from them; non-finite inputs
% are refused as before; and the chains refuse what their M-files never
% pass them.
  privateFolder = fullfile(fileparts(which('dymaxima2')), 'private');
  for chain = {'maxima_dymaxima1', 'maxima_dymaxima2', 'lipschitz_dylipschitz1'}
    assert(~isempty(dir(fullfile(privateFolder, [chain{1} '.*']))), '%s is not built in %s', chain{1}, privateFolder);
  end
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));

  randn('state', 32);
  rand('state', 32);
  % Images and the arguments after J (the Threshold).
  [r, c] = ndgrid(1:48, 1:40);
  disc = double(hypot(r - 20, c - 22) < 11) + 0.02 * randn(48, 40);
  step = zeros(32);  step(:, 17:end) = 1;
  images = {
    'random', randn(40, 37), 3, {}
    'random, threshold 0.3', randn(33, 50), 4, {'Threshold', 0.3}
    'random, threshold 1', randn(24, 24), 2, {'Threshold', 1}
    'random, threshold 0', randn(20, 31), 2, {'Threshold', 0}
    'disc', disc, 4, {}
    'step', step, 3, {}
    'diagonal step', double(r + c > 45), 3, {}
    'ramp', r / 7 + c / 3, 3, {}
    'constant', ones(16), 3, {}
    'zeros', zeros(8, 9), 2, {}
    'tiny 2x2', [1 2; 4 -3], 1, {}
    'tiny 2x3', [0 1 0; 1 0 1], 1, {}
    'largest J', randn(64, 70), 6, {}
    'J = 0', randn(5, 4), 0, {}
    'single', single(disc), 3, {}
    'uint8', uint8(255 * rand(30, 20)), 2, {}
    'logical', rand(16, 18) > 0.5, 2, {}
    'colour', cat(3, disc, disc .^ 2, 1 - disc), 3, {'Threshold', 0.1}
    'huge', 1e300 * randn(24, 20), 3, {}
    'subnormal', 1e-310 * randn(20, 24), 2, {}
  };
  for i = 1:rows(images)
    [name, X, J, args] = images{i, :};
    R = dymaxima2(X, J, args{:});
    want = reference2(X, J, args);
    assert(same(R, want), 'dymaxima2, %s: not the bits of the M-file route', name);
  end
  % Signals and the arguments after J.
  t = 1:256;
  signals = {
    'random walk', cumsum(randn(1, 300)), 5, {}
    'random, threshold 0.5', randn(1, 128), 4, {'Threshold', 0.5}
    'random, threshold 1', randn(1, 64), 3, {'Threshold', 1}
    'steps and a ramp', [zeros(1, 100), ones(1, 100), linspace(1, 0, 56)], 5, {}
    'spike on a slope', t / 256 + (t == 90), 4, {}
    'ramp', t, 4, {}
    'constant', 3 * ones(1, 40), 3, {}
    'two samples', [1 -2], 1, {}
    'three samples', [1 3 2], 1, {}
    'column', randn(50, 1), 3, {}
    'J = 0', randn(1, 7), 0, {}
    'single', single(randn(1, 90)), 4, {}
    'int16', int16(1000 * randn(1, 60)), 3, {}
    'huge', 1e300 * randn(1, 64), 3, {}
    'subnormal', 1e-310 * randn(1, 64), 3, {}
  };
  for i = 1:rows(signals)
    [name, x, J, args] = signals{i, :};
    R = dymaxima1(x, J, args{:});
    want = reference1(x, J, args);
    assert(same(R, want), 'dymaxima1, %s: not the bits of the M-file route', name);
  end
  % The rebuild from the compiled R is the rebuild from the M-file's.
  assert(same(dyfrommaxima2(dymaxima2(disc, 3), 'Iterations', 5), ...
              dyfrommaxima2(reference2(disc, 3, {}), 'Iterations', 5)), 'dyfrommaxima2 rebuilds other bits');
  x = signals{4, 2};
  assert(same(dyfrommaxima1(dymaxima1(x, 5), 'Iterations', 5), dyfrommaxima1(reference1(x, 5, {}), 'Iterations', 5)), ...
         'dyfrommaxima1 rebuilds other bits');

  % Singularities: the arguments after x.
  t = 1:1024;
  mixed = (t > 250.5) + 2 * sqrt(abs(t - 550.3)) / 32 + abs(t - 850.2) / 400;
  dirac = zeros(1, 512);  dirac(200) = 1;
  noisy = mixed + 0.02 * randn(1, 1024);
  lipschitz = {
    'step, cusp and kink', mixed, {}
    'noisy', noisy, {}
    'noisy, NoiseLevel given', noisy, {'NoiseLevel', 0.02}
    'noisy, NoiseLevel 0', noisy, {'NoiseLevel', 0}
    'noisy, Threshold 0', noisy, {'Threshold', 0}
    'noisy, Threshold 1', noisy, {'Threshold', 1}
    'noisy, MinStrength 0', noisy, {'MinStrength', 0, 'Threshold', 2}
    'noisy, MinStrength 1', noisy, {'MinStrength', 1}
    'Scales 0:2', noisy, {'Scales', 0:2}
    'Scales 2:4', mixed, {'Scales', [2 3 4]}
    'Scales 1:7', noisy, {'Scales', 1:7}
    'Dirac', dirac, {}
    'kink', abs((1:512) - 300.3) / 100, {}
    'random', randn(1, 700), {}
    'ramp', 1:300, {}
    'constant', ones(1, 200), {}
    'zeros', zeros(1, 64), {}
    '16 samples', randn(1, 16), {}
    '15 samples: none', randn(1, 15), {}
    'column', noisy.', {}
    'single', single(noisy), {}
    'uint8', uint8(100 * mixed), {}
    'huge', 1e300 * noisy, {'NoiseLevel', 2e298}
    'tiny', 1e-300 * noisy, {}
    'median between a zero and not', halfStill(), {'Threshold', 1e4}
  };
  for i = 1:rows(lipschitz)
    [name, x, args] = lipschitz{i, :};
    [POS, ALPHA, LINES] = dylipschitz1(x, args{:});
    [wantPOS, wantALPHA, wantLINES] = referenceL(x, args);
    assert(same(POS, wantPOS) && same(ALPHA, wantALPHA) && same(LINES, wantLINES), ...
           'dylipschitz1, %s: not the bits of the M-file route', name);
  end
  assert(numel(dylipschitz1(mixed)) == 3, 'dylipschitz1 finds no step, cusp and kink in the test signal');

  % Non-finite inputs are refused as before, by the M-files.
  refusals = {
    'dymaxima2:notFinite', @() dymaxima2([1 NaN; 3 4], 1)
    'dymaxima2:notFinite', @() dymaxima2(cat(3, ones(4), ones(4), Inf(4)), 1)
    'dymaxima1:notFinite', @() dymaxima1([1 -Inf 3 4], 1)
    'dylipschitz1:notFinite', @() dylipschitz1([NaN, ones(1, 63)])
    'dylipschitz1:scaleTooLarge', @() dylipschitz1(ones(1, 63), 'Scales', 3:4)
  };
  % The chains refuse what their M-files never pass them.
  chainRefusals = {
    @() maxima_dymaxima2([1 NaN; 3 4], 1, 0)
    @() maxima_dymaxima2(ones(4), 3, 0)
    @() maxima_dymaxima2(ones(4), 1.5, 0)
    @() maxima_dymaxima2(ones(4), 1, -1)
    @() maxima_dymaxima2(ones(4, 4, 2), 1, 0)
    @() maxima_dymaxima2(single(ones(4)), 1, 0)
    @() maxima_dymaxima1(ones(4, 1), 1, 0)
    @() maxima_dymaxima1(ones(1, 4), 3, 0)
    @() maxima_dymaxima1([1 Inf 1 1], 1, 0)
    @() lipschitz_dylipschitz1(ones(1, 64), [1 3], 8, 0.02, [])
    @() lipschitz_dylipschitz1(ones(1, 63), [3 4], 8, 0.02, [])
    @() lipschitz_dylipschitz1(ones(1, 64), 1:2, -1, 0.02, [])
    @() lipschitz_dylipschitz1(ones(1, 64), 1:2, 8, 0.02, [1 2])
    @() lipschitz_dylipschitz1(ones(1, 64), 1:2, 8, 0.02)
  };
  ids = {'dymaxima2', 'dymaxima2', 'dymaxima2', 'dymaxima2', 'dymaxima2', 'dymaxima2', 'dymaxima1', 'dymaxima1', ...
         'dymaxima1', 'dylipschitz1', 'dylipschitz1', 'dylipschitz1', 'dylipschitz1', 'dylipschitz1'};
  refusals = [refusals; cellfun(@(id) [id ':badInput'], ids(:), 'UniformOutput', false), chainRefusals];
  for i = 1:rows(refusals)
    id = '';
    try
      refusals{i, 2}();
    catch err
      id = err.identifier;
    end
    assert(strcmp(id, refusals{i, 1}), 'refusal %d: %s, not %s', i, id, refusals{i, 1});
  end
end

% A ramp then a random walk, the ramp just long enough that half the
% magnitudes of the finest second difference that the noise level takes its
% median of are 0: the two middle ones are 0 and not, so the median is
% their mean, and its lower one alone (0) would give no noise at all (with
% a Threshold that high, fewer lines stand clear of the noise than of none).
function x = halfStill()
  randn('state', 5);
  N = 512;
  pad = min(2 ^ 6, N);   % the mirror of the default scales 1:5
  walk = cumsum(randn(1, N)) / 8;
  for a = 100:400
    x = [linspace(0, 1, a), 1 + walk(1:N - a)];
    [~, D] = dycascade1([x(pad:-1:1), x], 6);
    [~, second] = dyfwd1(D(1, :), 0);
    m = abs(second(pad + 1:end - 2));
    if nnz(m == 0) == numel(m) / 2
      return;
    end
  end
  error('test_maxima_chain: no ramp gives half the magnitudes 0');
end

function R = reference2(X, J, args)
  [X, form] = dy_read_image('dymaxima2', 'X', X);
  threshold = dy_maxima_threshold('dymaxima2', args);
  for c = 1:size(X, 3)
    R(c) = dy_maxima_reference2(X(:, :, c), J, threshold, form.outputClass);
  end
end

function R = reference1(x, J, args)
  [x, form] = dy_read_signal('dymaxima1', 'x', x);
  R = dy_maxima_reference1(x, J, dy_maxima_threshold('dymaxima1', args), form);
end

function [POS, ALPHA, LINES] = referenceL(x, args)
  [x, form] = dy_read_signal('dylipschitz1', 'x', x);
  opt = struct('Scales', [], 'Threshold', 8, 'MinStrength', 0.02, 'NoiseLevel', []);
  for k = 1:2:numel(args)
    opt.(args{k}) = double(args{k + 1});
  end
  opt.Scales = opt.Scales(:)';
  [POS, ALPHA, LINES] = dy_lipschitz_reference1(x, opt, form);
end

% The same value to the bit: class, size, fields and every element's bits,
% through structs and cells.
function ok = same(a, b)
  ok = strcmp(class(a), class(b)) && isequal(size(a), size(b));
  if ~ok, return; end
  if isstruct(a)
    ok = isequal(fieldnames(a), fieldnames(b));
    names = fieldnames(a);
    for e = 1:numel(a)
      for f = 1:numel(names)
        ok = ok && same(a(e).(names{f}), b(e).(names{f}));
      end
    end
  elseif iscell(a)
    for e = 1:numel(a)
      ok = ok && same(a{e}, b{e});
    end
  elseif ischar(a) || islogical(a) || isinteger(a)
    ok = isequal(a, b);
  else
    ok = isequal(typecast(double(a(:)), 'uint64'), typecast(double(b(:)), 'uint64'));
  end
end
