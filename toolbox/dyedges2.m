% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [E, S, varargout] = dyedges2(X, varargin)
%DYEDGES2  Multiscale edges of an image from the modulus maxima of its wavelet transform.
%   E = DYEDGES2(X)
%   [E, S] = DYEDGES2(X, Name, Value, ...)
%
%   The detail planes of the dyadic wavelet transform (DYCASCADE2) are the
%   gradient of the image smoothed at the scales 2^j. DYEDGES2 finds the
%   edges where noise is weak, at the coarsest scale used, and follows each
%   one down to the finest scale for its position:
%     1. the planes of every scale are moved onto the image's own pixels
%        (scale j stands about 2^j - 1/2 samples toward the start);
%     2. the noise level is estimated from the finest details (their median
%        absolute value), and each scale's thresholds follow from it;
%     3. at every scale the modulus keeps its maxima along the gradient
%        angle (non-maximum suppression);
%     4. at the coarsest scale, hysteresis keeps the maxima above the low
%        threshold that are connected to one above the high threshold,
%        among those that the modulus of the next finer scale keeps: an
%        edge (a step, Lipschitz 0) keeps its modulus from one scale to
%        the next, smooth shading (ramps, bumps, vignetting; Lipschitz 1
%        and above) halves it, so a maximum counts where the finer
%        modulus within 'Radius' pixels is at least 0.8 of it, and along
%        each chain of such maxima the sum of the finer modulus (the
%        largest within a pixel) at least 0.9 of the sum of the modulus
%        (along a chain, the noise that lifts the finer modulus at single
%        pixels of shading averages out); and, where the size allows the
%        scale one coarser (2*2^j rows and columns), along each chain the
%        sum of that coarser modulus (the largest within 2*Radius pixels)
%        at most 'CoarserRatio' of the sum of the modulus (shading doubles
%        its modulus one scale coarser, an edge keeps it, and the coarser
%        scale has half the noise: this test holds where noise lifts the
%        finer modulus of shading over the first two);
%     5. at each finer scale, a maximum is kept where it lies within
%        'Radius' pixels of one kept at the scale above with an angle within
%        'AngleTolerance', where it stands clear of that scale's noise, and
%        where its modulus with that scale's noise level added is at least
%        0.7 of the coarser one; an edge with no such maximum below keeps
%        its coarser position.
%
%   Inputs
%     X   M-by-N image of class double, single, uint8, uint16, int16 or
%         logical (computed as double(X)), or an M-by-N-by-3 colour image,
%         whose channels are found one by one (any(E, 3) is the edge map
%         of the colour image as a whole). NaN pixels are filled from
%         their finite neighbours before the transform and are never edges
%         themselves; the edges around a NaN patch are those of the filled
%         image, so a patch in a flat region adds none, and a patch on an
%         edge leaves the edge out over the patch alone. An infinite pixel
%         counts as the brightest (or darkest) finite one.
%
%   Any scale of X serves: for c = 2^k, c*X (and c*NoiseLevel) gives the same
%   E, angles, chains and exponents, and c times the noise level,
%   thresholds and moduli of S.
%
%   Name-value options
%     'Scales'          scales j used, the coarsest detects: consecutive
%                       whole numbers in increasing order, as 1:3 (each
%                       scale follows the next coarser one). Default 0:3, or
%                       the scales the size allows (2*2^j rows and columns
%                       for scale j); none for an image under 2-by-2, which
%                       then has no edges. Scales given that the size does
%                       not allow are an error.
%     'OutputScale'     finest scale the edges are followed to; E holds the
%                       positions found there. Default min(Scales).
%     'Threshold'       [LOW HIGH] thresholds of the hysteresis, in units of
%                       the noise level of the modulus at the detection
%                       scale. Default [3 6].
%     'MinStrength'     thresholds never go below this fraction of the
%                       99.5th percentile of the modulus at the detection
%                       scale (a clean image has almost no noise). Default 0.1.
%     'NoiseLevel'      standard deviation of the image's noise, instead of
%                       the estimate. Default [] (estimate).
%     'Radius'          distance in pixels within which a finer maximum
%                       continues a coarser one. Default 2.
%     'AngleTolerance'  largest difference of the gradient angles, radians,
%                       between a finer maximum and the coarser one. Default pi/4.
%     'CoarserRatio'    largest ratio of a chain's modulus one scale coarser
%                       than the detection scale to its own (step 4); 0
%                       turns that test off. Default 1.6.
%
%   Outputs
%     E   M-by-N logical edge map (M-by-N-by-3 for a colour X), found by
%         the compiled core (the detector of the plug-in dyedgemap2, with
%         the scaling, NaN filling and noise gains around it, in one call
%         per channel), which gives S's planes in the same call.
%     S   struct (1-by-3 for a colour X, one per channel; its planes single
%         for a single X) with fields
%           scales      the scales j, coarsest last
%           noise       the noise level of X (estimated or given)
%           thresholds  [LOW HIGH] modulus thresholds at the detection scale
%           modulus     M-by-N-by-K, the gradient modulus per scale (on X's pixels)
%           angle       M-by-N-by-K, the gradient angle atan2(d/drow, d/dcol)
%           maxima      M-by-N-by-K logical, the modulus maxima of each scale
%           kept        M-by-N-by-K logical, the maxima kept on edge chains
%           parent      M-by-N-by-K, for each kept maximum the linear index of
%                       the kept maximum one scale coarser that it continues
%                       (0 at the detection scale, and for a maximum that
%                       a chain of its own scale reaches)
%           alpha       M-by-N, at each edge pixel of E the Lipschitz
%                       exponent: the slope of log2 of the modulus against
%                       j from OutputScale up, the modulus taken at each
%                       scale as the largest within Radius pixels per scale
%                       of the pixel (NaN off the edges). A sharp step gives
%                       about 0, a blurred one more, a thin line about -1.
%
%   Example
%     [c, r] = meshgrid(1:128);
%     X = double(hypot(r - 64.3, c - 60.7) < 30) + 0.05 * randn(128);
%     E = dyedges2(X);
%     d = abs(hypot(r - 64.3, c - 60.7) - 30);        % distance to the circle
%     assert(islogical(E) && mean(d(E) < 1.5) > 0.95 && nnz(E) > 150)
%     [E, S] = dyedges2(X, 'Scales', 1:4);
%     assert(isequal(S.scales, 1:4) && abs(S.noise - 0.05) < 0.01)
%
%   See also DYCASCADE2, DYMAXIMA2, DYLIPSCHITZ1, EDGE.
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
      [E(:, :, c), S(c)] = edgesOfPlane(X(:, :, c), opt, scales, outputScale, true);
    else
      E(:, :, c) = edgesOfPlane(X(:, :, c), opt, scales, outputScale, false);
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
  % The whole plane in one compiled call (private/edges_dyedges2): its
  % units, infinities and NaN, the edge map and the planes of S with it.
  [M, N] = size(X);
  settings = struct('Threshold', opt.Threshold, 'FollowThreshold', opt.FollowThreshold, ...
                    'MinStrength', opt.MinStrength, 'NoiseLevel', opt.NoiseLevel, 'Radius', opt.Radius, ...
                    'AngleTolerance', opt.AngleTolerance, 'MinLength', opt.MinLength, 'OutputScale', outputScale, ...
                    'CoarserRatio', opt.CoarserRatio);
  S = [];
  try
    if ~wantS
      E = logical(edges_dyedges2(X, scales, settings));
      return;
    end
    [E, levels, modulus, angle, maxima, kept, parent, alpha] = edges_dyedges2(X, scales, settings);
  catch err
    dy_not_built('dyedges2', err, 'edges_dyedges2');
  end
  K = numel(scales);
  E = logical(E);
  S = struct('scales', scales, 'noise', levels(1), 'thresholds', levels(2:3), 'modulus', reshape(modulus, M, N, K), ...
             'angle', reshape(angle, M, N, K), 'maxima', reshape(logical(maxima), M, N, K), ...
             'kept', reshape(logical(kept), M, N, K), 'parent', reshape(parent, M, N, K), 'alpha', alpha);
end

%!test
%! ## A vertical step between the columns 24 and 25: one edge down every row
%! ## on the step; a constant image, and one under 2-by-2, have none.
%! X = zeros(48);  X(:, 25:end) = 1;
%! E = dyedges2(X);
%! [r, c] = find(E);
%! assert(islogical(E) && all(c == 24 | c == 25) && isequal(unique(r).', 1:48));
%! assert(~any(any(dyedges2(ones(32)))));
%! assert(isequal(dyedges2(7), false) && isequal(dyedges2(ones(1, 5)), false(1, 5)));
%!test
%! ## The compiled E and the M-file route agree; a transposed image gives the
%! ## transposed edges; colour is found channel by channel.
%! [c, r] = meshgrid(1:64);
%! X = double(hypot(r - 30.2, c - 35.6) < 17);
%! [E, S] = dyedges2(X);
%! assert(isequal(E, dyedges2(X)) && isequal(S.scales, 0:3));
%! assert(isequal(dyedges2(X.'), E.'));
%! RGB = cat(3, X, zeros(64), X.');
%! Ec = dyedges2(RGB);
%! assert(isequal(Ec, cat(3, E, false(64), E.')));
%!error id=dyedges2:badScales E = dyedges2(ones(16), 'Scales', [3 1]);
%!error id=dyedges2:badInput E = dyedges2(ones(16), 'Nope', 1);
%!demo
%! ## A noisy disc: the edges of the coarsest scale followed down to scale 0.
%! [c, r] = meshgrid(1:128);
%! X = double(hypot(r - 64.3, c - 60.7) < 30) + 0.05 * randn(128);
%! [E, S] = dyedges2(X);
%! clf;
%! subplot(1, 2, 1);  imagesc(X);  axis image;  title('image');
%! subplot(1, 2, 2);  imagesc(E);  axis image;
%! title(sprintf('dyedges2: %d edge pixels, noise %.3f', nnz(E), S.noise));
%! colormap(gray);
