% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [POS, ALPHA, LINES] = dy_lipschitz_reference1(x, opt, form)
%DY_LIPSCHITZ_REFERENCE1  The singularities of a signal as DYLIPSCHITZ1
%   computed them in M-file code, over DYCASCADE1 and DYFWD1: the route that
%   the compiled lipschitz_dylipschitz1 follows to the bit. x is the checked
%   double row, OPT the checked options (Scales, Threshold, MinStrength,
%   NoiseLevel, [] for those not given), FORM as DY_READ_SIGNAL gives it.
  % The work in units where x's largest magnitude is in (1/2, 1]: no
  % overflow, and c*x gives the same singularities and exponents for any
  % power of two c, with c times the moduli of LINES.
  [x, k] = dy_unit_scale(x);
  if ~isempty(opt.NoiseLevel)
    opt.NoiseLevel = min(dy_times_pow2(opt.NoiseLevel, -k), realmax);
  end
  [POS, ALPHA, LINES] = singularities(x, opt);
  for i = 1:numel(LINES)
    LINES(i).modulus = dy_times_pow2(LINES(i).modulus, k);
  end
  POS = dy_give_back(POS, form);
  ALPHA = dy_give_back(ALPHA, form);
end

function [POS, ALPHA, LINES] = singularities(x, opt)
  N = numel(x);
  POS = zeros(1, 0);
  ALPHA = zeros(1, 0);
  LINES = struct('scales', {}, 'position', {}, 'modulus', {});
  if isempty(opt.Scales)
    top = min(5, floor(log2(N / 4)));
    scales = 1:top;
    if numel(scales) < 2, return; end  % too short for a fit: nothing found
  else
    scales = opt.Scales;
    if 4 * 2^scales(end) > N
      error('dylipschitz1:scaleTooLarge', 'dylipschitz1: scale %d needs at least %d samples, x has %d', ...
            scales(end), 4 * 2^scales(end), N);
    end
  end
  if any(~isfinite(x))
    error('dylipschitz1:notFinite', 'dylipschitz1: x must be finite');
  end

  % the mirror ahead of the signal gives the first samples planes of their own
  J = scales(end) + 1;
  pad = min(2 ^ J, N);
  xp = [x(pad:-1:1), x];
  [~, D] = dycascade1(xp, J);
  gain = noiseGain(J);
  if isempty(opt.NoiseLevel)
    % the second difference of the finest scale: zero on every straight
    % piece, so a slope does not pass for noise
    [~, finestSecond] = dyfwd1(D(1, :), 0);
    sigma = median(abs(finestSecond(pad + 1:end - 2))) / 0.6745 / gain(1);
  else
    sigma = opt.NoiseLevel;
  end
  K = numel(scales);
  W = zeros(K, N);
  for k = 1:K
    j = scales(k);
    [~, second] = dyfwd1(D(j + 1, :), j);
    W(k, :) = shiftBy(second, 2 ^ j - 1/2 + 2 ^ (j - 1), pad);
  end
  % local maxima of every scale; those of the coarsest must clear the noise
  peak = cell(1, K);
  for k = 1:K
    m = abs(W(k, :));
    peak{k} = find([false, m(2:end-1) > m(1:end-2) & m(2:end-1) >= m(3:end), false]);
  end
  noiseAt = opt.Threshold * sigma * gain(scales + 1);
  top = abs(W(K, peak{K}));
  peak{K} = peak{K}(top > max(noiseAt(K), opt.MinStrength * max(top)));
  if isempty(peak{K}), return; end

  % lines from the coarsest scale down to the nearest maximum of the same
  % sign within the cone of each scale
  nLines = numel(peak{K});
  where = zeros(K, nLines);
  where(K, :) = peak{K};
  for k = K - 1:-1:1
    reach = 2 ^ (scales(k) + 1);
    for l = 1:nLines
      here = where(k + 1, l);
      if here == 0, continue; end
      cand = peak{k};
      cand = cand(abs(cand - here) <= reach & sign(W(k, cand)) == sign(W(k + 1, here)));
      if ~isempty(cand)
        [~, i] = min(abs(cand - here));
        where(k, l) = cand(i);
      end
    end
  end
  % each line as far down as it stands clear of the noise all the way
  clearTo = zeros(1, nLines);
  for l = 1:nLines
    k = K;
    while k >= 1 && where(k, l) > 0 && abs(W(k, where(k, l))) > noiseAt(k)
      k = k - 1;
    end
    clearTo(l) = k + 1;
  end
  lines = find(clearTo <= K - 1);   % at least two scales
  if isempty(lines), return; end
  endAt = zeros(1, numel(lines));
  for i = 1:numel(lines)
    endAt(i) = where(clearTo(lines(i)), lines(i));
  end
  [endAt, order] = sort(endAt);
  lines = lines(order);
  % lines that end close together belong to one singularity (the lobes of
  % a step, a cusp or a Dirac)
  reachOf = 2 .^ (scales(clearTo(lines)) + 1);
  group = cumsum([1, diff(endAt) > max(reachOf(1:end-1), reachOf(2:end))]);
  margin = 2 ^ (scales(1) + 1);
  for g = 1:group(end)
    members = lines(group == g);
    finest = min(clearTo(members));
    use = false(1, K);
    use(finest:K) = true;
    modulus = zeros(1, K);
    for k = finest:K
      at = where(k, members);
      at = at(at > 0);
      modulus(k) = max(abs(W(k, at)));
    end
    ends = unique(where(finest, members(clearTo(members) == finest)));
    % the mirrored extension makes a kink of every slope at the two ends
    if any(ends <= margin) || any(ends > N - margin), continue; end
    c = polyfit(scales(use), log2(modulus(use)), 1);
    % where the lines end: the strongest end, or the middle of the two
    % strongest when they are nearly equal (the two lobes of a step)
    [weight, order] = sort(abs(W(finest, ends)), 'descend');
    if numel(ends) > 1 && weight(2) > 0.8 * weight(1)
      POS(end + 1) = (ends(order(1)) + ends(order(2))) / 2;
    else
      POS(end + 1) = ends(order(1));
    end
    ALPHA(end + 1) = c(1);
    LINES(end + 1) = struct('scales', scales(use), 'position', where(use, members(1))', 'modulus', modulus(use));
  end
end

function y = shiftBy(v, s, pad)
  % y(k) = v(k + pad - s) with the half sample averaged, as in dyedges2
  n = numel(v) - pad;
  whole = floor(s);
  idx = min(max((1:n) + pad - whole, 1), numel(v));
  y = v(idx);
  if s > whole
    prev = min(max(idx - 1, 1), numel(v));
    y = 0.5 * (y + v(prev));
  end
end

function gain = noiseGain(J)
  persistent cache
  if numel(cache) >= J
    gain = cache(1:J);
    return;
  end
  n = 16 * 2 ^ J;
  e = zeros(1, n);
  e(n / 2) = 1;
  [~, D] = dycascade1(e, J);
  gain = zeros(1, J);
  for j = 0:J - 1
    [~, second] = dyfwd1(D(j + 1, :), j);
    gain(j + 1) = sqrt(sum(second .^ 2));
  end
  cache = gain;
end
