% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [E, S] = edges_reference(X, varargin)
% dyedges2's steps as loops over whole planes in Octave, the reference that
% the compiled edge map and its struct S are held against (test_edgemap):
% the same options, E and S. Needs the toolbox's private folder on the path.
    if nargin < 1
    error('dyedges2:badInput', 'dyedges2 requires an input image [X]');
  end
  [X, form] = dy_read_image('dyedges2', 'X', X);
  [M, N, C] = size(X);
  [opt, scales, outputScale] = dy_edges_options(varargin, M, N);

  E = false(M, N, C);
  for c = 1:C
    if nargout > 1
      [E(:, :, c), S(c)] = dy_edges_unit(@edgesOfPlane, X(:, :, c), opt, scales, outputScale, true);
    else
      E(:, :, c) = dy_edges_unit(@edgesOfPlane, X(:, :, c), opt, scales, outputScale, false);
    end
  end
  if nargout > 1 && strcmp(form.outputClass, 'single')
    for c = 1:C
      for field = {'noise', 'thresholds', 'modulus', 'angle', 'alpha'}
        S(c).(field{1}) = single(S(c).(field{1}));
      end
    end
  end
end

function [E, S] = edgesOfPlane(X, opt, scales, outputScale, wantS)
  % the share of its modulus an edge keeps from one scale to the next, at
  % detection and when followed down
  DETECTION_FRACTION = 0.8;
  FOLLOW_FRACTION = 0.7;
  CHAIN_FRACTION = 0.9;
  CHAIN_RADIUS = 1;
  [M, N] = size(X);
  E = false(M, N);
  K = numel(scales);
  S = struct('scales', scales, 'noise', 0, 'thresholds', [0 0], 'modulus', [], 'angle', [], 'maxima', [], ...
             'kept', [], 'parent', [], 'alpha', []);
  if wantS
    S.modulus = zeros(M, N, K);
    S.angle = zeros(M, N, K);
    S.maxima = false(M, N, K);
    S.kept = false(M, N, K);
    S.parent = zeros(M, N, K);
    S.alpha = nan(M, N);
  end
  if isempty(scales)
    return;  % too small for any scale: no edges
  end
  J = scales(end) + 1;
  missing = isnan(X);
  anyMissing = any(missing(:));
  if anyMissing && all(missing(:)), return; end
  infinite = isinf(X);
  if any(infinite(:))
    % an infinite pixel stands for the brightest or darkest finite one
    finite = X(~infinite & ~missing);
    if isempty(finite), finite = 0; end
    X(infinite & X > 0) = max(finite);
    X(infinite & X < 0) = min(finite);
  end
  if anyMissing, X = fillMissing(X, missing); end

  % Scale j puts its planes about 2^j samples toward the start, so the first
  % rows and columns would have no samples of their own: the transform runs
  % on the image with its mirror image (edge sample repeated, as the
  % transform extends it) ahead of it, and the planes are cut back after the
  % move onto the pixels.
  pad = min(2 ^ (J - 1) + 1, min(M, N));
  Xp = [X(pad:-1:1, pad:-1:1), X(pad:-1:1, :); X(:, pad:-1:1), X];
  [~, H, V] = dycascade2(Xp, J);
  gain = dy_edges_noise_gain(J);
  if isempty(opt.NoiseLevel)
    % finest details: 2 (x(k+1) - x(k)), a standard deviation of 2 sqrt(2) sigma
    fine = [reshape(H(pad + 1:end, pad + 1:end - 1, 1), [], 1); reshape(V(pad + 1:end - 1, pad + 1:end, 1), [], 1)];
    sigma = median(abs(fine)) / 0.6745 / (2 * sqrt(2));
  else
    sigma = opt.NoiseLevel;
  end
  S.noise = sigma;

  for k = K:-1:1
    j = scales(k);
    [GX, GY] = dy_edges_align2(H(:, :, j + 1), V(:, :, j + 1), j);
    GX = GX(pad + 1:end, pad + 1:end);
    GY = GY(pad + 1:end, pad + 1:end);
    MOD = sqrt(GX .^ 2 + GY .^ 2);
    S.modulus(:, :, k) = MOD;
    S.angle(:, :, k) = atan2(GY, GX);
    noiseK = sigma * gain(j + 1);
    if k == K
      strength = quantileOf(MOD, 0.995);
      low = max(opt.Threshold(1) * noiseK, opt.MinStrength * strength * opt.Threshold(1) / max(opt.Threshold(2), eps));
      high = max(opt.Threshold(2) * noiseK, opt.MinStrength * strength);
      S.thresholds = [low high];
      S.maxima(:, :, k) = dy_edges_nms2(MOD, GX, GY, 0);
      strong = S.maxima(:, :, k) & MOD > low;
      if K >= 2
        % an edge keeps its modulus down the scales, shading halves it:
        % the finer modulus within Radius keeps DETECTION_FRACTION of it
        jf = scales(K - 1);
        [FX, FY] = dy_edges_align2(H(:, :, jf + 1), V(:, :, jf + 1), jf);
        FX = FX(pad + 1:end, pad + 1:end);
        FY = FY(pad + 1:end, pad + 1:end);
        finer = sqrt(FX .^ 2 + FY .^ 2);
        strong = strong & maxDisc(finer, opt.Radius) >= DETECTION_FRACTION * MOD;
        % and along each chain, the sum of the finer modulus within
        % CHAIN_RADIUS of its pixels keeps CHAIN_FRACTION of the modulus's
        idx = find(strong);
        if ~isempty(idx)
          label = dy_edges_components(strong);
          top = maxDisc(finer, CHAIN_RADIUS);
          finerSum = accumarray(label(idx), top(idx));
          chainSum = accumarray(label(idx), MOD(idx));
          regular = finerSum >= CHAIN_FRACTION * chainSum;
          if opt.CoarserRatio > 0 && 2 * 2 ^ J <= min(M, N)
            % shading doubles its modulus one scale coarser, an edge keeps
            % it: the coarser modulus within 2 Radius of the chain's pixels
            % sums to at most CoarserRatio of the chain's
            padC = min(2 ^ J + 1, min(M, N));
            XpC = [X(padC:-1:1, padC:-1:1), X(padC:-1:1, :); X(:, padC:-1:1), X];
            [~, HC, VC] = dycascade2(XpC, J + 1);
            [CX, CY] = dy_edges_align2(HC(:, :, J + 1), VC(:, :, J + 1), J);
            CX = CX(padC + 1:end, padC + 1:end);
            CY = CY(padC + 1:end, padC + 1:end);
            coarser = maxDisc(sqrt(CX .^ 2 + CY .^ 2), 2 * opt.Radius);
            coarserSum = accumarray(label(idx), coarser(idx));
            regular = regular & coarserSum <= opt.CoarserRatio * chainSum;
          end
          strong(idx) = regular(label(idx));
        end
      end
      label = dy_edges_components(strong);
      seeds = unique(label(strong & MOD > high));
      S.kept(:, :, k) = strong & ismember(label, seeds(seeds > 0));
    else
      % Maxima of the geometric mean of this modulus and the one a scale
      % coarser: the edge keeps this scale's position with less of its noise.
      coarseNoise = sigma * gain(scales(k + 1) + 1);
      PROD = sqrt(MOD .* S.modulus(:, :, k + 1));
      S.maxima(:, :, k) = dy_edges_nms2(PROD, GX, GY, 0);
      candidate = S.maxima(:, :, k) & PROD > opt.FollowThreshold * sqrt(noiseK * coarseNoise) & ...
                  MOD + noiseK >= FOLLOW_FRACTION * S.modulus(:, :, k + 1);
      [followed, S.parent(:, :, k)] = follow(candidate, S.angle(:, :, k), S.kept(:, :, k + 1), ...
                                             S.angle(:, :, k + 1), opt.Radius, opt.AngleTolerance);
      % the finer scale's own chains carry an edge on where the coarser
      % one has rounded it off (corners, close edges)
      label = dy_edges_components(candidate);
      seeds = unique(label(followed));
      S.kept(:, :, k) = candidate & ismember(label, seeds(seeds > 0));
    end
  end

  % Each edge at the position of its finest kept maximum down to OutputScale.
  kOut = find(scales == outputScale);
  E = S.kept(:, :, kOut);
  resolved = false(M, N);
  for k = kOut + 1:K
    % a kept maximum is resolved when one of the next finer scale continues
    % it, or when that finer one was itself placed in the output
    child = S.parent(:, :, k - 1);
    resolved = false(M, N);
    resolved(child(S.kept(:, :, k - 1) & child > 0)) = true;
    add = S.kept(:, :, k) & ~resolved;
    add = add & ~besideAcross(E, S.angle(:, :, k), add);
    E = E | add;
  end
  E(missing) = false;
  if opt.MinLength > 1
    label = dy_edges_components(E);
    count = accumarray(label(E), 1);
    E(E) = count(label(E)) >= opt.MinLength;
  end
  if wantS
    S.alpha = edgeExponents(E, S.modulus, scales, kOut, opt.Radius);
  else
    S = [];
  end
end

function alpha = edgeExponents(E, modulus, scales, kOut, radius)
  % The slope of log2 of the modulus against j along each edge: at every
  % scale the largest modulus within the cone that widens by radius pixels
  % a scale around the edge pixel, from OutputScale up.
  [M, N] = size(E);
  alpha = nan(M, N);
  idx = find(E);
  K = numel(scales);
  if isempty(idx) || K - kOut < 1, return; end
  values = zeros(numel(idx), K - kOut + 1);
  for k = kOut:K
    reach = radius * (k - kOut);
    top = modulus(:, :, k);
    if reach > 0
      top = maxDisc(top, reach);
    end
    values(:, k - kOut + 1) = top(idx);
  end
  j = scales(kOut:K);
  jc = j - mean(j);
  L = log2(max(values, realmin));
  alpha(idx) = (L - mean(L, 2)) * jc' / sum(jc .^ 2);
end

function D = maxDisc(P, radius)
  D = P;
  reach = floor(radius);
  for dr = -reach:reach
    for dc = -reach:reach
      if dr * dr + dc * dc <= radius * radius
        D = max(D, shifted(P, dr, dc, 0));
      end
    end
  end
end

function [kept, parent] = follow(candidate, angle, coarseKept, coarseAngle, radius, tolerance)
  [M, N] = size(candidate);
  kept = false(M, N);
  parent = zeros(M, N);
  best = inf(M, N);
  coarseIndex = zeros(M, N);
  coarseIndex(coarseKept) = find(coarseKept);
  reach = floor(radius);
  for dr = -reach:reach
    for dc = -reach:reach
      dist = dr * dr + dc * dc;
      if dist > radius * radius, continue; end
      % coarse maximum at (r + dr, c + dc) seen from (r, c)
      [sk, sa, si] = deal(shifted(coarseKept, dr, dc, false), shifted(coarseAngle, dr, dc, 0), ...
                          shifted(coarseIndex, dr, dc, 0));
      diffAngle = abs(mod(angle - sa + pi, 2 * pi) - pi);
      ok = candidate & sk & diffAngle <= tolerance & dist < best;
      kept(ok) = true;
      parent(ok) = si(ok);
      best(ok) = dist;
    end
  end
end

function hit = besideAcross(E, angle, which)
  % true where E holds the pixel one step across the edge (along the
  % gradient, either way) from a pixel of which
  [M, N] = size(E);
  idx = find(which);
  [r, c] = ind2sub([M N], idx);
  dr = round(sin(angle(idx)));
  dc = round(cos(angle(idx)));
  hit = false(M, N);
  for sgn = [-1 1]
    rr = min(max(r + sgn * dr, 1), M);
    cc = min(max(c + sgn * dc, 1), N);
    hit(idx) = hit(idx) | E(rr + (cc - 1) * M);
  end
end

function Q = shifted(P, dr, dc, fill)
  % Q(r, c) = P(r + dr, c + dc), fill outside
  [M, N] = size(P);
  Q = repmat(cast(fill, class(P)), M, N);
  rs = max(1, 1 - dr):min(M, M - dr);
  cs = max(1, 1 - dc):min(N, N - dc);
  Q(rs, cs) = P(rs + dr, cs + dc);
end

function q = quantileOf(A, f)
  v = sort(A(:));
  q = v(max(1, min(numel(v), round(f * numel(v)))));
end

function X = fillMissing(X, missing)
  % Repeated averaging of the finite 4-neighbours, from the edge of each
  % NaN patch inward.
  known = ~missing;
  X(missing) = 0;
  kernel = [0 1 0; 1 0 1; 0 1 0];
  while any(~known(:))
    total = conv2(X .* known, kernel, 'same');
    count = conv2(double(known), kernel, 'same');
    grow = ~known & count > 0;
    X(grow) = total(grow) ./ count(grow);
    known = known | grow;
  end
end
