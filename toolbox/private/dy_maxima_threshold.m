% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function threshold = dy_maxima_threshold(caller, args)
%DY_MAXIMA_THRESHOLD  The 'Threshold' option of DYMAXIMA1/2 (CALLER) from the name-value cell ARGS:
%   a finite real number >= 0, default 0; every refusal is CALLER:badInput
%   and names the argument.
  dy_check_pairs(caller, args, 2, 'badInput');
  p = inputParser();
  p.FunctionName = caller;
  p.addParameter('Threshold', 0, @(v) true);
  try
    p.parse(args{:});
  catch err
    error([caller ':badInput'], '%s', err.message);
  end
  threshold = dy_check_option(caller, 'Threshold', p.Results.Threshold, 1, @(v) v >= 0, 'a finite real number >= 0', ...
                              'badInput');
end
