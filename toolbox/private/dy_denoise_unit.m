% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, SIGMA] = dy_denoise_unit(denoise, X, options, varargin)
%DY_DENOISE_UNIT  One grey image or signal denoised in units where its largest magnitude is in (1/2, 1].
%   [Y, SIGMA] = dy_denoise_unit(DENOISE, X, OPTIONS, ...) calls
%   [Y, SIGMA] = DENOISE(X * 2^-K, OPTIONS, ...) with OPTIONS.SIGMA, when
%   given, in those units too (dy_unit_scale picks K), and gives Y and the
%   estimated SIGMA back in X's units; a given SIGMA comes back as it was.
%   The work thus never overflows nor sinks into the subnormal numbers, and
%   c*X gives exactly c*Y for any power of two c that keeps c*X exact. Where
%   the noise level is 0 (given, or estimated from a constant X), Y is X.
  [U, k] = dy_unit_scale(X);
  given = options.SIGMA;
  if ~isempty(given)
    % a noise level far above X's values is as good as realmax in these units
    options.SIGMA = min(dy_times_pow2(given, -k), realmax);
  end
  [Y, SIGMA] = denoise(U, options, varargin{:});
  if SIGMA == 0
    Y = X;
  else
    Y = dy_times_pow2(Y, k);
  end
  if isempty(given)
    SIGMA = dy_times_pow2(SIGMA, k);
  else
    SIGMA = given;
  end
end
