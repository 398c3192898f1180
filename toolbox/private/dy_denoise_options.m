% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function options = dy_denoise_options(caller, shortest, args, largest, models)
%DY_DENOISE_OPTIONS  SIGMA and the name-value options of DYDENOISE1 and
%   DYDENOISE2, parsed for CALLER from the cell ARGS, for an input whose
%   shortest side (a signal: its length) is SHORTEST: Scales (default
%   min(LARGEST, floor(log2(SHORTEST)) - 2), at least 1), Method ('exact'
%   or 'lsq'), Iterations (whole, >= 0, finite: CALLER:badIterations) and
%   Window (odd, >= 1; [] leaves the default to the caller); with MODELS (a
%   cell of names, the first the default) also Model, one of them. A first
%   argument that is text is the first option's name: SIGMA is then not
%   given. Every refusal names the argument.
  sigma = [];
  before = 1;   % X
  if ~isempty(args) && ~ischar(args{1})
    sigma = args{1};
    args = args(2:end);
    before = 2;
  end
  dy_check_pairs(caller, args, before, 'badOption');
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('Scales', [], @(s) true);
  parser.addParameter('Method', 'exact', @(m) true);
  parser.addParameter('Iterations', 1, @(n) true);
  parser.addParameter('Window', [], @(n) true);
  if nargin >= 5
    parser.addParameter('Model', models{1}, @(m) true);
  end
  try
    parser.parse(args{:});
  catch err
    error([caller ':badOption'], '%s', err.message);
  end
  options = parser.Results;
  options.SIGMA = sigma;
  if ~isempty(sigma) && ~(isnumeric(sigma) && isreal(sigma) && ~issparse(sigma) && isscalar(sigma) && ...
                          isfinite(sigma) && sigma >= 0)
    error([caller ':badSigma'], '%s requires SIGMA to be a finite real scalar >= 0, or [] to estimate it, not %s', ...
          caller, dy_describe_value(sigma));
  end
  options.SIGMA = double(sigma);
  scales = options.Scales;
  if isempty(scales) && isnumeric(scales)
    scales = max(1, min(largest, floor(log2(max(shortest, 1))) - 2));
  else
    top = dy_largest_scale();
    scales = dy_check_option(caller, 'Scales', scales, 1, @(s) s >= 1 && s <= top && s == fix(s), ...
                             sprintf('a whole number from 1 to %d', top));
  end
  options.Scales = scales;
  method = options.Method;
  if ~(ischar(method) && isrow(method) && any(strcmpi(method, {'lsq', 'exact'})))
    error([caller ':badOption'], '%s requires ''Method'' to be ''exact'' or ''lsq''', caller);
  end
  options.Method = lower(method);
  if nargin >= 5
    model = options.Model;
    if ~(ischar(model) && isrow(model) && any(strcmpi(model, models)))
      error([caller ':badOption'], '%s requires ''Model'' to be ''%s''', caller, strjoin(models, ''' or '''));
    end
    options.Model = lower(model);
  end
  options.Iterations = dy_check_option(caller, 'Iterations', options.Iterations, 1, @(n) n >= 0 && n == fix(n), ...
                                       'a finite whole number >= 0', 'badIterations');
  window = options.Window;
  if ~(isempty(window) && isnumeric(window))
    options.Window = dy_check_option(caller, 'Window', window, 1, @(n) n >= 1 && mod(n, 2) == 1, ...
                                     'an odd whole number >= 1');
  end
end
