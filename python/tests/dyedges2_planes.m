% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [E, scales, noise, thresholds, modulus, angle, maxima, kept, parent, alpha] = dyedges2_planes(channel, X, varargin)
%DYEDGES2_PLANES  dyedges2's E and the fields of S(CHANNEL), one output each
%   (the Python suite compares values, not structs).
  [E, S] = dyedges2(X, varargin{:});
  s = S(channel);
  scales = s.scales;
  noise = s.noise;
  thresholds = s.thresholds;
  modulus = s.modulus;
  angle = s.angle;
  maxima = s.maxima;
  kept = s.kept;
  parent = s.parent;
  alpha = s.alpha;
end
