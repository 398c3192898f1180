% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [ARRAY_OUT, INFO, varargout] = dyicascade1(LOWPASS, DETAIL, varargin)
% DYICASCADE1 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  dy_check_output_count('dyicascade1', nargout, {'ARRAY_OUT', 'INFO'});
  if nargin < 2
    error('dyicascade1:badInput', 'dyicascade1 requires two input arguments [LOWPASS DETAIL]');
  end
  dy_check_option_names('dyicascade1', varargin, {'Method', 'Tolerance', 'MaxIterations'}, 'badOption');
  options = dy_inverse_options('dyicascade1', varargin);
  [LOWPASS, DETAIL, form] = dy_read_signal_planes('dyicascade1', LOWPASS, DETAIL);
  J = size(DETAIL, 1);
  INFO = struct('Method', options.Method, 'Iterations', 0, 'RelativeResidual', NaN, 'RelativeDistance', NaN);
  ARRAY_OUT = LOWPASS;
  if strcmp(options.Method, 'published')
    for j = J-1:-1:0
      ARRAY_OUT = dyinv1(ARRAY_OUT, DETAIL(j+1, :), j);
    end
  else
    for j = J-1:-1:0
      ARRAY_OUT = dyrec1(ARRAY_OUT, DETAIL(j+1, :), j);
    end
  end
  if strcmp(options.Method, 'lsq') && J > 0
    % the compiled conjugate gradients, as the cascade calls them
    [ARRAY_OUT, raw] = solve_dyicascade1(ARRAY_OUT, LOWPASS, DETAIL, options.Tolerance, options.MaxIterations, 1);
    INFO = struct('Method', options.Method, 'Iterations', raw(1), 'RelativeResidual', raw(2), ...
                  'RelativeDistance', raw(3));
  end
  ARRAY_OUT = dy_give_back(ARRAY_OUT, form);
end
