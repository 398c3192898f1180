% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [k, rest] = dy_take_dim(caller, args)
%DY_TAKE_DIM  The option 'Dim' (any case) of a tool over signals, taken out of its options.
%   [K, REST] = dy_take_dim(CALLER, ARGS): K the dimension given with 'Dim'
%   (0 when ARGS has none), REST the other arguments in their order. K must
%   be a whole number >= 1, real, full and finite; anything else is refused
%   with CALLER:badInput naming 'Dim'.
  k = 0;
  rest = args;
  at = find(cellfun(@(a) ischar(a) && strcmpi(a, 'Dim'), args), 1, 'last');
  if isempty(at)
    return;
  end
  if at == numel(args)
    error([caller ':badInput'], '%s: the option ''Dim'' has no value', caller);
  end
  value = args{at + 1};
  if ~(isnumeric(value) && isreal(value) && ~issparse(value) && isscalar(value) && isfinite(value) && ...
       value >= 1 && value == fix(value))
    error([caller ':badInput'], '%s requires ''Dim'' to be a whole number of 1 or more, not %s', caller, ...
          dy_describe_value(value));
  end
  k = double(value);
  rest(at:at + 1) = [];
end
