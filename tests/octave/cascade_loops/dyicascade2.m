% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [ARRAY_OUT, INFO, varargout] = dyicascade2(LOWPASS, HOR_DETAIL, VER_DETAIL, varargin)
% DYICASCADE2 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  dy_check_output_count('dyicascade2', nargout, {'ARRAY_OUT', 'INFO'});
  if nargin < 3
    error('dyicascade2:badInput', 'dyicascade2 requires three input arguments [LOWPASS HOR_DETAIL VER_DETAIL]');
  end
  dy_check_option_names('dyicascade2', varargin, {'Method', 'Tolerance', 'MaxIterations', 'TileSize', 'Workers', ...
                                                  'Quiet', 'Timeout'}, 'badOption');
  options = dy_inverse_options('dyicascade2', varargin);
  [LOWPASS, HOR_DETAIL, VER_DETAIL, form, J] = dy_read_image_planes('dyicascade2', LOWPASS, HOR_DETAIL, VER_DETAIL, true);
  [M, N, C] = size(LOWPASS);
  rebuilt = cell(1, C);
  for c = 1:C
    % Channel c of colour pages (colour before scale) is every C-th page.
    pages = c:C:C*J;
    [rebuilt{c}, INFO(c)] = invert(LOWPASS(:, :, c), reshape(HOR_DETAIL(:, :, pages), M, N, J), ...
                                   reshape(VER_DETAIL(:, :, pages), M, N, J), J, options); %#ok<AGROW>
  end
  ARRAY_OUT = dy_give_back(cat(3, rebuilt{:}), form);
end

% One grey image; INFO as the help describes it.
function [X, INFO] = invert(LOWPASS, HOR_DETAIL, VER_DETAIL, J, options)
  INFO = struct('Method', options.Method, 'Iterations', 0, 'RelativeResidual', NaN, 'RelativeDistance', NaN);
  X = LOWPASS;
  if strcmp(options.Method, 'published')
    for j = J-1:-1:0
      X = dyinv2(X, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
    end
    return;
  end
  for j = J-1:-1:0
    X = dyrec2(X, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
  end
  if strcmp(options.Method, 'lsq') && J > 0
    % the compiled conjugate gradients, as the cascade calls them
    [X, raw] = solve_dyicascade2(X, LOWPASS, HOR_DETAIL, VER_DETAIL, options.Tolerance, options.MaxIterations, 1);
    INFO = struct('Method', options.Method, 'Iterations', raw(1), 'RelativeResidual', raw(2), ...
                  'RelativeDistance', raw(3));
  end
end
