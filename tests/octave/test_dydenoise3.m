% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_dydenoise3()
% dydenoise3 on a synthetic volume (a ball, a step and a smooth ramp in
% white noise): at least 1 dB of PSNR above dydenoise2 slice by slice at
% three noise levels, the noise level estimated within 5%; the classes,
% SIGMA given, the scale of X, a constant volume, and the refusals.
  run_help_example('dydenoise3', {'Example', 'SIGMA', 'Window'});
  assert(~isempty(strfind(evalc('help Contents'), 'dydenoise3')), 'Contents lacks dydenoise3');
  [x, y, z] = ndgrid(linspace(-1, 1, 48));
  V = double((x - 0.1).^2 + y.^2 + z.^2 < 0.4) + 0.5 * (y > 0.3) + 0.3 * sin(3 * x + z);
  range = max(V(:)) - min(V(:));
  psnr = @(A) 10 * log10(range^2 / mean((A(:) - V(:)).^2));
  for sd = [0.1 0.2 0.4]
    randn('state', 7);
    noisy = V + sd * randn(size(V));
    [Y, sigma] = dydenoise3(noisy);
    assert(abs(sigma / sd - 1) < 0.05, 'noise %.1f estimated as %.4f', sd, sigma);
    slices = zeros(size(V));
    for p = 1:size(V, 3)
      slices(:, :, p) = dydenoise2(noisy(:, :, p));
    end
    assert(psnr(Y) >= psnr(slices) + 1, 'noise %.1f: dydenoise3 %.2f dB, dydenoise2 by slice %.2f dB', sd, ...
           psnr(Y), psnr(slices));
  end
  % SIGMA given; c = 2^k scales Y exactly; a constant volume comes back.
  randn('state', 8);
  noisy = V(1:20, 1:18, 1:16) + 0.2 * randn(20, 18, 16);
  [Y, sigma] = dydenoise3(noisy, 0.2);
  assert(sigma == 0.2 && isequal(size(Y), size(noisy)));
  assert(isequal(dydenoise3(8 * noisy, 1.6), 8 * Y), 'a power of two does not scale Y exactly');
  assert(isequal(dydenoise3(noisy, 0), noisy));
  assert(isequal(dydenoise3(ones(9, 8, 7)), ones(9, 8, 7)));
  % Classes: single stays single, uint8 is rounded and saturated.
  assert(isa(dydenoise3(single(noisy)), 'single'));
  U = dydenoise3(uint8(100 * abs(noisy)));
  assert(isa(U, 'uint8') && isequal(size(U), size(noisy)));
  assert(isequal(size(dydenoise3(zeros(0, 4, 3))), [0 4 3]));
  refused = {
    @() dydenoise3(ones(4, 4, 4, 2)), 'dydenoise3:badShape'
    @() dydenoise3(int32(noisy)), 'dydenoise3:badClass'
    @() dydenoise3([noisy(1:end - 1), NaN]), 'dydenoise3:badInput'
    @() dydenoise3(noisy, -1), 'dydenoise3:badSigma'
    @() dydenoise3(noisy, [], 'Method', 'lsq'), 'dydenoise3:badOption'
    @() dydenoise3(noisy, [], 'Window', 4), 'dydenoise3:badOption'
  };
  for r = 1:rows(refused)
    try
      y = refused{r, 1}(); %#ok<NASGU>
      error('test_dydenoise3:noError', 'case %d was served, want %s', r, refused{r, 2});
    catch err
      assert(strcmp(err.identifier, refused{r, 2}), 'case %d: identifier %s, want %s (%s)', r, err.identifier, ...
             refused{r, 2}, err.message);
    end
  end
end
