function options = dy_inverse_options(caller, args)
%DY_INVERSE_OPTIONS  The name-value options of the inverse cascades, parsed
%   for CALLER ('dyicascade1' or 'dyicascade2') from the cell ARGS:
%   Method ('exact', 'published' or 'lsq', any case), Tolerance (relative
%   residual of the normal equations, > 0) and MaxIterations (whole, >= 0).
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('Method', 'exact', @(m) ischar(m) && isrow(m));
  parser.addParameter('Tolerance', 1e-10, @(t) isnumeric(t) && isreal(t) && isscalar(t) && t > 0);
  parser.addParameter('MaxIterations', 1000, ...
                      @(n) isnumeric(n) && isreal(n) && isscalar(n) && n >= 0 && n == fix(n));
  try
    parser.parse(args{:});
  catch err
    error([caller ':badOption'], '%s', err.message);
  end
  options = parser.Results;
  methods = {'exact', 'published', 'lsq'};
  match = find(strcmpi(options.Method, methods), 1);
  if isempty(match)
    error([caller ':badOption'], '%s: ''Method'' must be ''exact'', ''published'' or ''lsq'', not ''%s''', ...
          caller, options.Method);
  end
  options.Method = methods{match};
end
