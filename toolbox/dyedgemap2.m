function varargout = dyedgemap2(varargin)
%DYEDGEMAP2  The compiled core of DYEDGES2 (a plug-in; call DYEDGES2 instead).
%   [E, NOISE, THRESHOLDS] = DYEDGEMAP2(X, MISSING, SCALES, GAINS, SETTINGS)
%   [E, NOISE, THRESHOLDS, MODULUS, ANGLE, MAXIMA, ALPHA] = DYEDGEMAP2(...)
%
%   Runs the whole edge map of DYEDGES2 in one call: the cascade of X with
%   its mirror ahead, the noise estimate, the maxima of every scale, the
%   hysteresis at the coarsest, the chains followed down and the composed
%   map; asked for, the planes of DYEDGES2's struct S in the same call.
%
%   Inputs
%     X          M-by-N real double matrix, finite (DYEDGES2 fills NaN first).
%     MISSING    [] or M-by-N, nonzero where E is to be cleared.
%     SCALES     increasing whole scales j, 0 .. 30; M, N >= 2*2^j for the last.
%     GAINS      noise gain of the aligned planes of scale j at GAINS(j+1).
%     SETTINGS   1-by-1 struct of the options of DYEDGES2 by name, every field
%                of these present and no other:
%                  Threshold        [LOW HIGH], 0 <= LOW <= HIGH
%                  FollowThreshold  >= 0
%                  MinStrength      >= 0
%                  NoiseLevel       [] to estimate it, or >= 0
%                  Radius           1 .. 64
%                  AngleTolerance   > 0 (radians)
%                  MinLength        >= 0
%                  OutputScale      one of SCALES
%                and one that may be left out (0 when it is):
%                  CoarserRatio     >= 0, 0 for no test against the scale
%                                   one coarser (DYEDGES2 gives 1.6)
%                each a finite real full double.
%
%   Outputs
%     E           M-by-N double, 1 on the edges and 0 elsewhere.
%     NOISE       the noise level used.
%     THRESHOLDS  [LOW HIGH] modulus thresholds at the detection scale.
%     MODULUS     M-by-N-by-K (K = numel(SCALES), one page per scale in
%                 order), the gradient modulus on X's pixels.
%     ANGLE       M-by-N-by-K, the gradient angle atan2(d/drow, d/dcol).
%     MAXIMA      M-by-N-by-K, at each maximum of the scale (of the modulus
%                 at the coarsest, of the geometric mean of the modulus
%                 and the one a scale coarser below it): -1 where it is not
%                 kept; on an edge chain, the linear index of the kept
%                 maximum one scale coarser that it continues, or -2 where
%                 it continues none (the coarsest scale, a chain of its own
%                 scale). 0 off the maxima.
%     ALPHA       M-by-N, the Lipschitz exponent at each pixel of E (NaN
%                 elsewhere): the slope of log2 of MODULUS against j from
%                 OutputScale up, the modulus taken at each scale as the
%                 largest within Radius pixels per scale of the pixel.
%   A MEX host that makes matrices only gives the pages side by side,
%   M-by-(N*K); reshape(MODULUS, M, N, K) serves both.
%
%   Refusals, each with an identifier: dyedgemap2:badInputCount and
%   :badOutputCount (other than five inputs, more than seven outputs),
%   :badInput (an X that is not a finite real full double matrix, a MISSING
%   of another size, GAINS out of range, SETTINGS not such a struct or with
%   a field of another name, a setting missing or out of its range, the
%   message ending [SETTINGS.Name]), :badScale (SCALES not increasing
%   whole numbers 0 .. 30), :scaleTooLarge (fewer than 2*2^j rows or
%   columns for the last scale j) and :outOfMemory.
%   The work runs in the IEEE default floating-point mode whatever mode the
%   caller has set, and the caller's mode is back after every call.
%
%   Example
%     X = double(peaks(64) > 1);
%     E = dyedges2(X);          % through dyedgemap2 where it is built
%     [E2, S] = dyedges2(X);    % the same call, with the planes of S
%     assert(isequal(E, E2) && any(E(:)))
%     settings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, ...
%                       'NoiseLevel', [], 'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, ...
%                       'OutputScale', 0);
%     gains = 2 * sqrt(2) * 2 .^ -(0:3);   % noise gains, the exact ones are private to dyedges2
%     [E3, noise] = dyedgemap2(X, [], 0:3, gains, settings);
%     assert(size(E3, 1) == 64 && noise >= 0)
%
%   See also DYEDGES2.
  dy_not_built('dyedgemap2');

% SPDX-License-Identifier: BSD-3-Clause

%!shared settings, gains
%! settings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
%!                   'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
%! gains = 2 * sqrt(2) * 2 .^ -(0:3);
%!test
%! ## A vertical step: the edges lie on the step's two columns and nowhere
%! ## else; MISSING clears E where it is nonzero; a constant has none.
%! X = zeros(48);  X(:, 25:end) = 1;
%! E = dyedgemap2(X, [], 0:3, gains, settings);
%! [~, c] = find(E);
%! assert(isequal(size(E), [48 48]) && isa(E, 'double') && all(E(:) == 0 | E(:) == 1));
%! assert(all(c == 24 | c == 25) && nnz(E) >= 40);
%! missing = false(48);  missing(1:10, :) = true;
%! Em = dyedgemap2(X, double(missing), 0:3, gains, settings);
%! assert(~any(Em(missing)) && any(Em(:)));
%! assert(~any(any(dyedgemap2(ones(48), [], 0:3, gains, settings))));
%!test
%! ## A given noise level comes back as NOISE, and the thresholds scale with it.
%! X = zeros(48);  X(:, 25:end) = 1;
%! s = settings;  s.NoiseLevel = 0.5;  s.MinStrength = 0;
%! [E1, noise1, t1] = dyedgemap2(X, [], 0:3, gains, s);
%! s.NoiseLevel = 1;
%! [E2, noise2, t2] = dyedgemap2(X, [], 0:3, gains, s);
%! assert(noise1 == 0.5 && noise2 == 1 && isequal(t2, 2 * t1));
%!error <dyedgemap2 requires increasing whole scales from 0 to 30 \[SCALES\]> E = dyedgemap2(ones(16), [], [1 0], gains(1:2), settings);
%!error <\[SETTINGS.Threshold\]> E = dyedgemap2(ones(16), [], 0:3, gains, setfield(settings, 'Threshold', [6 3]));
%!error id=dyedgemap2:scaleTooLarge E = dyedgemap2(ones(15), [], 0:3, gains, settings);
