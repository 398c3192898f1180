% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_scale(ctx)
% SCALE is truncated toward zero: 1.9 is scale 1, 2 is 2, -0.5 is 0 and -1.5
% is -1, the negative scale with tap spacing 0. A complex input is read by
% its real part only.
  x = sample_matrix(1, 64, 31);
  X = sample_matrix(24, 28, 32);
  planes = {sample_matrix(24, 28, 33), sample_matrix(24, 28, 34), sample_matrix(24, 28, 35)};
  signal = sample_matrix(1, 64, 38);
  for scale = [1.9, 2, -0.5, -1.5]
    j = fix(scale);
    [lowpass, detail] = dyfwd1(x, scale);
    want = reference_step(ctx, 'fwd1', 'oracle', j, {x});
    check_bits(lowpass, want{1}, 'dyfwd1 LOWPASS at SCALE %g (scale %d)', scale, j);
    check_bits(detail, want{2}, 'dyfwd1 DETAIL at SCALE %g (scale %d)', scale, j);
    [L, H, V] = dyfwd2(X, scale);
    want = reference_step(ctx, 'fwd2', 'oracle', j, {X});
    check_bits(L, want{1}, 'dyfwd2 LOWPASS at SCALE %g (scale %d)', scale, j);
    check_bits(H, want{2}, 'dyfwd2 HOR_DETAIL at SCALE %g (scale %d)', scale, j);
    check_bits(V, want{3}, 'dyfwd2 VER_DETAIL at SCALE %g (scale %d)', scale, j);
    Y = dyinv2(planes{:}, scale);
    want = reference_step(ctx, 'inv2', 'oracle', j, planes);
    check_bits(Y, want{1}, 'dyinv2 at SCALE %g (scale %d)', scale, j);
    y = dyinv1(x, signal, scale);
    want = reference_step(ctx, 'inv1', 'oracle', j, {x, signal});
    check_bits(y, want{1}, 'dyinv1 at SCALE %g (scale %d)', scale, j);
  end

  % The negative scale: the forward planes are +0 wherever the input is
  % finite and NaN elsewhere; dyinv2 gives (HOR_DETAIL + VER_DETAIL) times
  % 0.0078125 twice wherever LOWPASS is finite, NaN elsewhere.
  [lowpass, detail] = dyfwd1(x, -1.5);
  check_bits(lowpass, nanWhere(x), 'dyfwd1 LOWPASS at scale -1');
  check_bits(detail, nanWhere(x), 'dyfwd1 DETAIL at scale -1');
  [L, H, V] = dyfwd2(X, -1.5);
  check_bits(L, nanWhere(X), 'dyfwd2 LOWPASS at scale -1');
  check_bits(H, nanWhere(X), 'dyfwd2 HOR_DETAIL at scale -1');
  check_bits(V, nanWhere(X), 'dyfwd2 VER_DETAIL at scale -1');
  details = {sample_matrix(24, 28, 36, 'finite'), sample_matrix(24, 28, 37, 'finite')};
  Y = dyinv2(planes{1}, details{:}, -1.5);
  want = (details{1} + details{2}) * 0.0078125 * 0.0078125;
  want(~isfinite(planes{1})) = NaN;
  check_bits(Y, want, 'dyinv2 at scale -1');
  % dyinv1 gives DETAIL times 0.0078125 wherever LOWPASS is finite.
  detail = sample_matrix(1, 64, 39, 'finite');
  for scale = [-1.5, -Inf]
    y = dyinv1(x, detail, scale);
    want = detail * 0.0078125 + 0;
    want(~isfinite(x)) = NaN;
    check_bits(y, want, 'dyinv1 at SCALE %g (scale -1)', scale);
  end

  % Complex inputs: only the real part is read.
  [lowpass, detail] = dyfwd1(complex(x, fliplr(x)), 1);
  [wantLowpass, wantDetail] = dyfwd1(x, 1);
  check_bits(lowpass, wantLowpass, 'dyfwd1 LOWPASS of a complex ARRAY_IN');
  check_bits(detail, wantDetail, 'dyfwd1 DETAIL of a complex ARRAY_IN');
  [L, H, V] = dyfwd2(complex(X, ones(size(X))), 1);
  [wantL, wantH, wantV] = dyfwd2(X, 1);
  check_bits(L, wantL, 'dyfwd2 LOWPASS of a complex ARRAY_IN');
  check_bits(H, wantH, 'dyfwd2 HOR_DETAIL of a complex ARRAY_IN');
  check_bits(V, wantV, 'dyfwd2 VER_DETAIL of a complex ARRAY_IN');
  for k = 1:3
    complexPlanes = planes;
    complexPlanes{k} = complex(planes{k}, planes{4 - k});
    Y = dyinv2(complexPlanes{:}, 1);
    check_bits(Y, dyinv2(planes{:}, 1), 'dyinv2 with a complex plane %d', k);
  end
  for k = 1:2
    signals = {x, signal};
    signals{k} = complex(signals{k}, fliplr(signals{k}));
    check_bits(dyinv1(signals{:}, 1), dyinv1(x, signal, 1), 'dyinv1 with a complex input %d', k);
  end
  [lowpass, detail] = dyfwd1(complex(x, zeros(size(x))), 1);
  check_bits(lowpass, wantLowpass, 'dyfwd1 LOWPASS of a complex ARRAY_IN with imaginary part 0');
  check_bits(detail, wantDetail, 'dyfwd1 DETAIL of a complex ARRAY_IN with imaginary part 0');
end

% +0 where A is finite, NaN elsewhere.
function Z = nanWhere(A)
  Z = zeros(size(A));
  Z(~isfinite(A)) = NaN;
end
