% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [opt, scales, outputScale] = dy_edges_options(args, M, N)
%DY_EDGES_OPTIONS  The name-value options of DYEDGES2 for an M-by-N image, as doubles, each checked
%   and refused naming it: dyedges2:badInput for a value of the wrong kind
%   or range, dyedges2:badScales for 'Scales' that are not consecutive in
%   increasing order (each scale's edges are followed from the next coarser
%   one, within 'Radius' pixels), dyedges2:badScale for an 'OutputScale'
%   that is not one of them and dyedges2:scaleTooLarge for a scale that the
%   size does not allow. SCALES are the scales used (the default 0:3, or as
%   many as the size allows), OUTPUTSCALE the finest the edges go to.
  dy_check_pairs('dyedges2', args, 1, 'badInput');
  p = inputParser();
  p.FunctionName = 'dyedges2';
  defaults = {'Scales', [], 'OutputScale', [], 'Threshold', [3 6], 'MinStrength', 0.1, 'NoiseLevel', [], ...
              'FollowThreshold', 4.5, 'MinLength', 5, 'Radius', 2, 'AngleTolerance', pi / 4, ...
              'CoarserRatio', 1.6};
  for i = 1:2:numel(defaults)
    p.addParameter(defaults{i}, defaults{i + 1}, @(v) true);
  end
  try
    p.parse(args{:});
  catch err
    error('dyedges2:badInput', '%s', err.message);
  end
  opt = p.Results;
  check = @(name, count, test, what) dy_check_option('dyedges2', name, opt.(name), count, test, what, 'badInput');
  given = @(name) ~(isnumeric(opt.(name)) && isempty(opt.(name)));
  if given('Scales')
    opt.Scales = dy_check_scale_list('dyedges2', opt.Scales, 1, '1:3', ...
                                     'each scale''s edges are followed from the next coarser one');
  end
  if given('OutputScale')
    opt.OutputScale = check('OutputScale', 1, @(v) v == fix(v), 'one of the Scales');
  end
  opt.Threshold = check('Threshold', 2, @(v) v(1) >= 0 && v(1) <= v(2), ...
                        'two finite numbers [LOW HIGH], 0 <= LOW <= HIGH');
  opt.MinStrength = check('MinStrength', 1, @(v) v >= 0, 'a finite real number >= 0');
  if given('NoiseLevel')
    opt.NoiseLevel = check('NoiseLevel', 1, @(v) v >= 0, 'a finite real number >= 0, or [] to estimate it');
  end
  opt.FollowThreshold = check('FollowThreshold', 1, @(v) v >= 0, 'a finite real number >= 0');
  opt.MinLength = check('MinLength', 1, @(v) v >= 0, 'a finite real number >= 0');
  opt.Radius = check('Radius', 1, @(v) v >= 1 && v <= 64, 'a finite real number from 1 to 64');
  opt.AngleTolerance = check('AngleTolerance', 1, @(v) v > 0, 'a finite real number > 0 (radians)');
  opt.CoarserRatio = check('CoarserRatio', 1, @(v) v >= 0, 'a finite real number >= 0 (0: no test)');
  opt.Scales = double(opt.Scales(:)');
  opt.OutputScale = double(opt.OutputScale);
  opt.NoiseLevel = double(opt.NoiseLevel);

  if isempty(opt.Scales)
    % 0:3, or as many as the size allows (scale j needs 2*2^j rows and columns)
    scales = 0:min(3, floor(log2(min(M, N) / 2)));
  else
    scales = opt.Scales;
  end
  if isempty(opt.OutputScale)
    outputScale = scales(1:min(1, end));
  else
    outputScale = opt.OutputScale;
    if ~any(scales == outputScale)
      error('dyedges2:badScale', 'dyedges2: OutputScale %g is not one of the Scales', outputScale);
    end
  end
  if ~isempty(scales) && 2 * 2 ^ scales(end) > min(M, N)
    error('dyedges2:scaleTooLarge', 'dyedges2: scale %d needs at least %d rows and columns, X is %d-by-%d', ...
          scales(end), 2 * 2 ^ scales(end), M, N);
  end
end
