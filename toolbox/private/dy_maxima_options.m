% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function opt = dy_maxima_options(caller, R, args, iterations)
%DY_MAXIMA_OPTIONS  The name-value options of DYFROMMAXIMA1/2 (CALLER) from the cell ARGS, each
%   checked and refused naming it: 'Iterations' (default ITERATIONS) a
%   finite whole number >= 0, else CALLER:badIterations; 'Start' one of
%   'shift', 'inverse', 'maxima'; 'Tolerance' a finite real number >= 0
%   (CALLER:badInput for those and for the pairs themselves).
  dy_check_pairs(caller, args, 1, 'badInput');
  p = inputParser();
  p.FunctionName = caller;
  p.addRequired('R');
  p.addParameter('Iterations', iterations, @(v) true);
  p.addParameter('Start', 'shift', @(v) true);
  p.addParameter('Tolerance', 0, @(v) true);
  try
    p.parse(R, args{:});
  catch err
    error([caller ':badInput'], '%s', err.message);
  end
  opt = p.Results;
  opt.Iterations = dy_check_option(caller, 'Iterations', opt.Iterations, 1, @(n) n >= 0 && n == fix(n), ...
                                   'a finite whole number >= 0', 'badIterations');
  if ~(ischar(opt.Start) && any(strcmp(opt.Start, {'shift', 'inverse', 'maxima'})))
    error([caller ':badInput'], '%s requires ''Start'' to be ''shift'', ''inverse'' or ''maxima''', caller);
  end
  opt.Tolerance = dy_check_option(caller, 'Tolerance', opt.Tolerance, 1, @(v) v >= 0, 'a finite real number >= 0', ...
                                  'badInput');
end
