% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function text = dy_describe_value(value)
%DY_DESCRIBE_VALUE  A short text naming what an argument was, for an error message:
%   the value of a real numeric scalar, otherwise its size and class.
  if isnumeric(value) && isscalar(value) && isreal(value)
    text = sprintf('%.17g', double(value));
  else
    if iscomplex(value)
      kind = ['complex ' class(value)];
    elseif issparse(value)
      kind = ['sparse ' class(value)];
    else
      kind = class(value);
    end
    text = sprintf('a %s %s', dy_size_text(size(value)), kind);
  end
end
