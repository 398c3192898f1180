% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_bits(ctx)
% Bit for bit the numeric steps, on random data spread over many binades
% with Inf, -Inf, NaN and -0 among it: the literal reference at the scales
% it can afford, the production step (built by CMake, not by mkoctfile) at
% the largest scales. NaN matches any NaN.
  cases = {
    % size      scales          reference
    [1 97],     -1:4,           'oracle'
    [1 12],     [0 2 3 5],      'oracle'
    [1 500],    [6 9 30],       'step'
    [64 64],    -1:3,           'oracle'
    [37 53],    0:3,            'oracle'
    [53 37],    [2 4],          'oracle'
    [6 10],     [2 3],          'oracle'
    [100 90],   [6 10 30],      'step'
  };
  seed = 100;
  for c = 1:size(cases, 1)
    [shape, scales, mode] = cases{c, :};
    [M, N] = deal(shape(1), shape(2));
    for j = scales
      seed = seed + 1;
      X = sample_matrix(M, N, seed);
      label = sprintf('%dx%d at scale %d against the %s', M, N, j, mode);
      if M == 1
        [lowpass, detail] = dyfwd1(X, j);
        want = reference_step(ctx, 'fwd1', mode, j, {X});
        check_bits(lowpass, want{1}, 'dyfwd1 LOWPASS %s', label);
        check_bits(detail, want{2}, 'dyfwd1 DETAIL %s', label);
        signals = {sample_matrix(M, N, seed + 4000), sample_matrix(M, N, seed + 5000)};
        y = dyinv1(signals{:}, j);
        want = reference_step(ctx, 'inv1', mode, j, signals);
        check_bits(y, want{1}, 'dyinv1 %s', label);
        % The outputs of dyfwd1 as they are handed back in a cascade.
        y = dyinv1(lowpass, detail, j);
        want = reference_step(ctx, 'inv1', mode, j, {lowpass, detail});
        check_bits(y, want{1}, 'dyinv1 of the dyfwd1 outputs %s', label);
      end
      [L, H, V] = dyfwd2(X, j);
      want = reference_step(ctx, 'fwd2', mode, j, {X});
      check_bits(L, want{1}, 'dyfwd2 LOWPASS %s', label);
      check_bits(H, want{2}, 'dyfwd2 HOR_DETAIL %s', label);
      check_bits(V, want{3}, 'dyfwd2 VER_DETAIL %s', label);
      planes = {sample_matrix(M, N, seed + 1000), sample_matrix(M, N, seed + 2000), sample_matrix(M, N, seed + 3000)};
      Y = dyinv2(planes{:}, j);
      want = reference_step(ctx, 'inv2', mode, j, planes);
      check_bits(Y, want{1}, 'dyinv2 %s', label);
      % The planes of dyfwd2 as they are handed back in a cascade.
      Y = dyinv2(L, H, V, j);
      want = reference_step(ctx, 'inv2', mode, j, {L, H, V});
      check_bits(Y, want{1}, 'dyinv2 of the dyfwd2 planes %s', label);
    end
  end
end
