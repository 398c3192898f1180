% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [E, S] = dy_edges_unit(edgesOfPlane, X, opt, varargin)
%DY_EDGES_UNIT  The edges of one grey image found in units where its largest finite magnitude is in (1/2, 1].
%   [E, S] = dy_edges_unit(EDGESOFPLANE, X, OPT, ...) calls
%   EDGESOFPLANE(X * 2^-K, OPT, ...) with OPT.NoiseLevel, when given, in
%   those units too (dy_unit_scale picks K) and gives the fields of S that
%   are in X's units (noise, thresholds, modulus) back in them; E, the
%   angles, maxima, chains and exponents do not depend on K. So the work
%   never overflows, and c*X gives the same edges and exactly c times the
%   moduli for any power of two c that keeps c*X exact.
  [U, k] = dy_unit_scale(X);
  given = opt.NoiseLevel;
  if ~isempty(given)
    opt.NoiseLevel = min(dy_times_pow2(given, -k), realmax);
  end
  if nargout < 2
    E = edgesOfPlane(U, opt, varargin{:});
    return;
  end
  [E, S] = edgesOfPlane(U, opt, varargin{:});
  if isempty(given)
    S.noise = dy_times_pow2(S.noise, k);
  else
    S.noise = given;
  end
  S.thresholds = dy_times_pow2(S.thresholds, k);
  if k >= -1074 && k <= 1000
    % one multiplication, as dy_times_pow2 does it, in place on the planes
    modulus = S.modulus;
    S.modulus = [];
    modulus *= 2 ^ k;
    S.modulus = modulus;
  else
    S.modulus = dy_times_pow2(S.modulus, k);
  end
end
