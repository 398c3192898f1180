% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function options = dy_inverse_options(caller, args)
%DY_INVERSE_OPTIONS  The name-value options of the inverse cascades, parsed
%   for CALLER ('dyicascade1' or 'dyicascade2') from the cell ARGS, whose
%   names the caller has checked (DY_CHECK_OPTION_NAMES): Method ('exact',
%   'published' or 'lsq', any case), Tolerance (relative residual of the
%   normal equations, > 0) and MaxIterations (a finite whole number >= 0;
%   0 leaves the exact inverse as it is). A bad value is refused with
%   CALLER:badOption, a bad MaxIterations with CALLER:badIterations, each
%   naming the option and the value given.
  if isempty(args)
    % No option: the defaults, without the parser, whose set-up costs more
    % than an inverse cascade of a small image.
    options = struct('Method', 'exact', 'Tolerance', 1e-10, 'MaxIterations', 1000);
    return;
  end
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('Method', 'exact');
  parser.addParameter('Tolerance', 1e-10);
  parser.addParameter('MaxIterations', 1000);
  try
    parser.parse(args{:});
  catch err
    error([caller ':badOption'], '%s', err.message);
  end
  options = parser.Results;
  methods = {'exact', 'published', 'lsq'};
  match = [];
  if ischar(options.Method) && isrow(options.Method)
    match = find(strcmpi(options.Method, methods), 1);
  end
  if isempty(match)
    if ischar(options.Method)
      given = ['''' options.Method ''''];
    else
      given = dy_describe_value(options.Method);
    end
    error([caller ':badOption'], '%s: ''Method'' must be ''exact'', ''published'' or ''lsq'', not %s', caller, given);
  end
  options.Method = methods{match};
  t = options.Tolerance;
  if ~(isRealScalar(t) && t > 0)
    error([caller ':badOption'], '%s: ''Tolerance'' must be a real number > 0, not %s', caller, dy_describe_value(t));
  end
  options.Tolerance = double(t);
  n = options.MaxIterations;
  if ~(isRealScalar(n) && isfinite(n) && n >= 0 && n == fix(n))
    error([caller ':badIterations'], '%s: ''MaxIterations'' must be a finite whole number >= 0, not %s', caller, ...
          dy_describe_value(n));
  end
  options.MaxIterations = double(n);
end

function ok = isRealScalar(v)
  ok = isnumeric(v) && isscalar(v) && isreal(v) && ~issparse(v);
end
