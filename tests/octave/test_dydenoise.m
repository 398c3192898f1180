% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_dydenoise()
% Denoising of images and signals: it removes noise from piecewise smooth
% inputs (PSNR up, at every level and by either method), estimates the noise
% level, is translation invariant, and handles constant and tiny inputs and
% bad arguments.
  randn('state', 3);
  [r, c] = ndgrid(0:95, 0:111);
  clean = 0.3 + 0.4 * (hypot(r - 40, c - 60) < 25) + 0.2 * (c > 80) + 0.1 * sin(r / 9);
  psnr = @(A) 10 * log10(1 / mean((A(:) - clean(:)) .^ 2));
  for sigma = [0.02 0.1 0.3]
    noisy = clean + sigma * randn(size(clean));
    [Y, estimate] = dydenoise2(noisy);
    assert(isequal(size(Y), size(clean)) && all(isfinite(Y(:))), 'sigma %g: shape', sigma);
    assert(abs(estimate / sigma - 1) < 0.1, 'sigma %g: estimated %g', sigma, estimate);
    gain = psnr(Y) - psnr(noisy);
    assert(gain > 6, 'sigma %g: PSNR %.2f -> %.2f dB', sigma, psnr(noisy), psnr(Y));
    [Z, given] = dydenoise2(noisy, sigma, 'Method', 'lsq', 'Iterations', 2);
    assert(given == sigma && psnr(Z) - psnr(noisy) > 6, 'sigma %g: lsq PSNR %.2f', sigma, psnr(Z));
    % A smaller threshold than the noise calls for keeps more of it.
    assert(psnr(dydenoise2(noisy, sigma / 10)) < psnr(Y) - 3, 'sigma %g: SIGMA is used', sigma);
  end

  % The borders are rebuilt exactly: no frame of larger errors. The error
  % in the outer 8 rows and columns is no larger than twice that inside.
  noisy = clean + 0.1 * randn(size(clean));
  E = (dydenoise2(noisy, 0.1) - clean) .^ 2;
  frame = true(size(E));
  frame(9:end-8, 9:end-8) = false;
  assert(mean(E(frame)) < 2 * mean(E(~frame)), 'border error %g, inside %g', mean(E(frame)), mean(E(~frame)));

  % Translation invariance: cutting columns off the left shifts the result
  % with the image, away from the borders (the cascade, the window and the
  % inverse are all local at these scales).
  full = dydenoise2(noisy, 0.1, 'Scales', 3);
  cut = dydenoise2(noisy(:, 6:end), 0.1, 'Scales', 3);
  inside = abs(full(40:57, 50:70) - cut(40:57, 45:65));
  assert(max(inside(:)) < 1e-12, 'shifted input: %g', max(inside(:)));

  % 1D, the same on a signal with jumps and a ramp.
  t = linspace(0, 1, 2000);
  x = (t > 0.25) - 0.6 * (t > 0.6) + 0.8 * t .* (t > 0.8) + 0.2 * sin(12 * t);
  snr = @(z) 20 * log10(norm(x) / norm(z - x));
  for sigma = [0.02 0.1 0.3]
    noisy1 = x + sigma * randn(size(x));
    [y, estimate] = dydenoise1(noisy1);
    assert(isequal(size(y), size(x)) && abs(estimate / sigma - 1) < 0.1, 'signal, sigma %g: estimated %g', ...
           sigma, estimate);
    assert(snr(y) - snr(noisy1) > 6, 'signal, sigma %g: SNR %.2f -> %.2f dB', sigma, snr(noisy1), snr(y));
    assert(snr(dydenoise1(noisy1, [], 'Method', 'lsq')) - snr(noisy1) > 6, 'signal, sigma %g: lsq', sigma);
  end

  % Constant and tiny inputs: nothing to remove, or too little to estimate
  % from; every one comes back with its size and finite.
  assert(isequal(dydenoise2(5 * ones(30, 20)), 5 * ones(30, 20)), 'constant image');
  assert(isequal(dydenoise1(-2 * ones(1, 50)), -2 * ones(1, 50)), 'constant signal');
  [Y, s] = dydenoise2(zeros(8), 0);
  assert(isequal(Y, zeros(8)) && s == 0, 'SIGMA = 0');
  tiny = {zeros(0, 0), zeros(0, 3), 7, [1 2], [1; 2], [1 2; 3 4], rand(3, 5), rand(1, 9), rand(9, 1)};
  for k = 1:numel(tiny)
    A = tiny{k};
    for sigma = {[], 0.1}
      Y = dydenoise2(A, sigma{:});
      assert(isequal(size(Y), size(A)) && all(isfinite(Y(:))), 'tiny input %d (%dx%d)', k, size(A));
    end
    if rows(A) == 1
      y = dydenoise1(A, 0.1);
      assert(isequal(size(y), size(A)) && all(isfinite(y)), 'tiny signal %d', k);
    end
  end
  % Colour channel by channel, with one noise level each; a column signal
  % gives a column.
  RGB = cat(3, clean, 1 - clean, clean .^ 2) + 0.05 * randn([size(clean), 3]);
  [Y, s] = dydenoise2(RGB);
  assert(isequal(size(Y), size(RGB)) && numel(s) == 3 && all(abs(s / 0.05 - 1) < 0.1), 'colour: %s', mat2str(s, 3));
  assert(isequal(Y(:, :, 2), dydenoise2(RGB(:, :, 2))), 'colour: channel 2 on its own');
  column = dydenoise1(noisy1.');
  assert(isequal(column, dydenoise1(noisy1).'), 'column signal');
  Y = dydenoise2(rand(12, 10), 0.1, 'Scales', 6);
  assert(isequal(size(Y), [12 10]) && all(isfinite(Y(:))), 'more scales than the size holds');

  % Refused arguments, each with its identifier.
  X = rand(16);
  refused = {
    @() dydenoise2(), 'dydenoise2:badInput';
    @() dydenoise2('image.png'), 'dydenoise2:badClass';
    @() dydenoise2(X + 1i), 'dydenoise2:complexInput';
    @() dydenoise2(rand(4, 4, 2)), 'dydenoise2:badShape';
    @() dydenoise2([X(1:end-1, :); NaN(1, 16)]), 'dydenoise2:badInput';
    @() dydenoise2(X, -0.1), 'dydenoise2:badSigma';
    @() dydenoise2(X, [0.1 0.2]), 'dydenoise2:badSigma';
    @() dydenoise2(X, Inf), 'dydenoise2:badSigma';
    @() dydenoise2(X, 0.1, 'Scales', 0), 'dydenoise2:badOption';
    @() dydenoise2(X, 0.1, 'Scales', 2.5), 'dydenoise2:badOption';
    @() dydenoise2(X, 0.1, 'Method', 'published'), 'dydenoise2:badOption';
    @() dydenoise2(X, 0.1, 'Iterations', -1), 'dydenoise2:badIterations';
    @() dydenoise2(X, 0.1, 'Window', 4), 'dydenoise2:badOption';
    @() dydenoise2(X, 0.1, 'Strength', 2), 'dydenoise2:badOption';
    @() dydenoise1(), 'dydenoise1:badInput';
    @() dydenoise1(rand(5, 2)), 'dydenoise1:badShape';
    @() dydenoise1(int32(1:9)), 'dydenoise1:badClass';
    @() dydenoise1([1 Inf 3]), 'dydenoise1:badInput';
    @() dydenoise1(rand(1, 9), NaN), 'dydenoise1:badSigma';
    @() dydenoise1(rand(1, 9), 0.1, 'Scales', 31), 'dydenoise1:badOption';
  };
  for k = 1:rows(refused)
    try
      refused{k, 1}();
      error('test_dydenoise:noError', 'case %d was served', k);
    catch err
      assert(strcmp(err.identifier, refused{k, 2}), 'case %d: identifier "%s" (%s)', k, err.identifier, err.message);
    end
  end
  output_classes(clean);
  run_help_example('dydenoise2', {'Y = DYDENOISE2(X, SIGMA)', 'median absolute deviation', '''Scales''', ...
                                  '''Method''', 'Sendur', 'soft', 'exact inverse'});
  run_help_example('dydenoise1', {'Y = DYDENOISE1(X, SIGMA)', 'median absolute deviation', '''Scales''', ...
                                  '''Window'''});
  disp('test_dydenoise: passed');
end

% Y in the class of X, as image filters give it: an integer class gets the
% double result of the same values rounded and saturated (dydenoise of
% double(X), then cast), single stays single, double and logical give
% double. A uint8 photograph written and read back through a PNG is the
% denoised picture, not a white one.
function output_classes(clean)
  randn('state', 5);
  noisy = clean + 0.08 * randn(size(clean));
  % Bright bars on black with strong noise: the denoised result rings past
  % both ends of the range, so the cast must saturate.
  [r, c] = ndgrid(0:63, 0:63);
  bars = 255 * ((r > 20 & r < 40 & c > 10) | mod(c, 9) < 2) + 30 * randn(64);
  cases = {
  % X                                               class of Y  saturates
    uint8(255 * noisy),                             'uint8',    false
    uint8(bars),                                    'uint8',    true
    uint16(65535 * noisy),                          'uint16',   false
    int16(257 * bars - 32768),                      'int16',    true
    single(noisy),                                  'single',   false
    noisy,                                          'double',   false
    noisy > 0.5,                                    'double',   false
    cat(3, uint8(255 * noisy), uint8(255 * clean), uint8(200 * noisy)), 'uint8', false
  };
  for k = 1:rows(cases)
    X = cases{k, 1};
    want = cases{k, 2};
    [Y, sigma] = dydenoise2(X);
    [reference, sigmaReference] = dydenoise2(double(X));
    assert(strcmp(class(Y), want) && isequal(size(Y), size(X)), 'image case %d: %s %s for %s', k, class(Y), ...
           mat2str(size(Y)), class(X));
    assert(isa(sigma, 'double') && isequal(sigma, sigmaReference), 'image case %d: SIGMA %s', k, class(sigma));
    if isinteger(X)
      rounded = min(max(round(reference), double(intmin(want))), double(intmax(want)));
      assert(isequal(double(Y), rounded), 'image case %d: not the rounded and saturated double result', k);
      assert(~cases{k, 3} || (any(reference(:) > double(intmax(want))) && any(reference(:) < double(intmin(want)))), ...
             'image case %d: the fixture does not reach past the range', k);
    elseif strcmp(want, 'single')
      assert(isequal(Y, single(dydenoise2(single(X)))) && max(abs(double(Y(:)) - reference(:))) < 1e-5, ...
             'image case %d: single', k);
    else
      assert(isequal(Y, reference), 'image case %d: double', k);
    end
    x = X(20, :, 1);
    y = dydenoise1(x);
    reference = dydenoise1(double(x));
    assert(strcmp(class(y), want), 'signal case %d: %s for %s', k, class(y), class(x));
    if isinteger(x)
      rounded = min(max(round(reference), double(intmin(want))), double(intmax(want)));
      assert(isequal(double(y), rounded), 'signal case %d: not the rounded and saturated double result', k);
    end
  end
  % The round trip a user makes: imread, dydenoise2, imwrite.
  photo = uint8(255 * min(max(noisy, 0), 1));
  file = [tempname() '.png'];
  cleanup = onCleanup(@() unlink(file));
  imwrite(dydenoise2(photo), file);
  back = imread(file);
  assert(isa(back, 'uint8') && mean(back(:)) < 200, 'the written image is white: mean %g', mean(back(:)));
  assert(isequal(back, dydenoise2(photo)), 'the PNG does not hold the denoised image');
  miss = double(back) - 255 * clean;
  assert(sqrt(mean(miss(:) .^ 2)) < 0.5 * sqrt(mean((double(photo(:)) - 255 * clean(:)) .^ 2)), ...
         'the written image is not close to the clean one');
end
