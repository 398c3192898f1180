function options = dy_denoise_options(caller, shortest, args, largest)
%DY_DENOISE_OPTIONS  SIGMA and the name-value options of DYDENOISE1 and
%   DYDENOISE2, parsed for CALLER from the cell ARGS, for an input whose
%   shortest side (a signal: its length) is SHORTEST: Scales (default
%   min(LARGEST, floor(log2(SHORTEST)) - 2), at least 1), Method ('exact'
%   or 'lsq'), Iterations (whole, >= 0) and Window (odd, >= 1; [] leaves
%   the default to the caller).
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addOptional('SIGMA', [], @(s) true);
  parser.addParameter('Scales', [], @(s) true);
  parser.addParameter('Method', 'exact', @(m) true);
  parser.addParameter('Iterations', 1, @(n) true);
  parser.addParameter('Window', [], @(n) true);
  try
    parser.parse(args{:});
  catch err
    error([caller ':badOption'], '%s', err.message);
  end
  options = parser.Results;
  sigma = options.SIGMA;
  if ~isempty(sigma) && ~(isnumeric(sigma) && isreal(sigma) && isscalar(sigma) && isfinite(sigma) && sigma >= 0)
    error([caller ':badSigma'], '%s requires SIGMA to be a finite real scalar >= 0, or [] to estimate it', caller);
  end
  scales = options.Scales;
  if isempty(scales)
    scales = max(1, min(largest, floor(log2(max(shortest, 1))) - 2));
  elseif ~(isnumeric(scales) && isreal(scales) && isscalar(scales) && scales >= 1 && scales <= 30 && ...
           scales == fix(scales))
    error([caller ':badOption'], '%s requires ''Scales'' to be a whole number from 1 to 30', caller);
  end
  options.Scales = double(scales);
  method = options.Method;
  if ~(ischar(method) && isrow(method) && any(strcmpi(method, {'lsq', 'exact'})))
    error([caller ':badOption'], '%s requires ''Method'' to be ''exact'' or ''lsq''', caller);
  end
  options.Method = lower(method);
  n = options.Iterations;
  if ~(isnumeric(n) && isreal(n) && isscalar(n) && n >= 0 && n == fix(n))
    error([caller ':badOption'], '%s requires ''Iterations'' to be a whole number >= 0', caller);
  end
  options.Iterations = double(n);
  window = options.Window;
  if ~isempty(window) && ~(isnumeric(window) && isreal(window) && isscalar(window) && window >= 1 && ...
                           mod(window, 2) == 1)
    error([caller ':badOption'], '%s requires ''Window'' to be an odd whole number >= 1', caller);
  end
end
