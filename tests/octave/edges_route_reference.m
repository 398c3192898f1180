% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [E, S] = edges_route_reference(X, varargin)
% dyedges2 as its M-file did it around the plug-in dyedgemap2 before the
% chain edges_dyedges2 took the whole plane: units by dy_edges_unit,
% infinities clamped, NaN filled by repeated means of the finite
% 4-neighbours (conv2), the noise gains by dy_edges_noise_gain, S's logical
% planes from the parent codes. test_edges_chain holds dyedges2 to its bits.
% Needs the toolbox's private folder on the path.
  dy_check_output_count('dyedges2', nargout, {'E', 'S'});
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
  [M, N] = size(X);
  E = false(M, N);
  K = numel(scales);
  S = [];
  missing = isnan(X);
  anyMissing = any(missing(:));
  if isempty(scales) || (anyMissing && all(missing(:)))
    % too small for any scale, or no pixel known: no edges
    if wantS
      S = struct('scales', scales, 'noise', 0, 'thresholds', [0 0], 'modulus', zeros(M, N, K), ...
                 'angle', zeros(M, N, K), 'maxima', false(M, N, K), 'kept', false(M, N, K), ...
                 'parent', zeros(M, N, K), 'alpha', nan(M, N));
    end
    return;
  end
  infinite = isinf(X);
  if any(infinite(:))
    % an infinite pixel stands for the brightest or darkest finite one
    finite = X(~infinite & ~missing);
    if isempty(finite), finite = 0; end
    X(infinite & X > 0) = max(finite);
    X(infinite & X < 0) = min(finite);
  end
  if anyMissing, X = fillMissing(X, missing); end

  % every step in one compiled call (dyedgemap2), the planes of S with it
  settings = struct('Threshold', opt.Threshold, 'FollowThreshold', opt.FollowThreshold, ...
                    'MinStrength', opt.MinStrength, 'NoiseLevel', opt.NoiseLevel, 'Radius', opt.Radius, ...
                    'AngleTolerance', opt.AngleTolerance, 'MinLength', opt.MinLength, 'OutputScale', outputScale, ...
                    'CoarserRatio', opt.CoarserRatio);
  if anyMissing, mask = double(missing); else, mask = []; end
  gains = dy_edges_noise_gain(scales(end) + 1);
  if ~wantS
    E = dyedgemap2(X, mask, scales, gains, settings) ~= 0;
    return;
  end
  [E, noise, thresholds, modulus, angle, parent, alpha] = dyedgemap2(X, mask, scales, gains, settings);
  E = E ~= 0;
  % the maxima: -1 where not kept, -2 kept and continuing none, else the
  % index of the one they continue
  parent = reshape(parent, M, N, K);
  maxima = parent ~= 0;
  kept = parent > 0 | parent == -2;
  parent(parent < 0) = 0;
  S = struct('scales', scales, 'noise', noise, 'thresholds', thresholds, 'modulus', reshape(modulus, M, N, K), ...
             'angle', reshape(angle, M, N, K), 'maxima', maxima, 'kept', kept, 'parent', parent, 'alpha', alpha);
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
