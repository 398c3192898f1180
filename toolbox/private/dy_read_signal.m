% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [x, form] = dy_read_signal(caller, argName, x)
%DY_READ_SIGNAL  A signal as the user loaded it, as a double row for the plug-ins.
%   [X, FORM] = dy_read_signal(CALLER, ARGNAME, X) accepts a row vector, a column
%   vector (what audioread returns for one channel) or [], of the classes that
%   dy_check_class accepts, and returns it as a 1-by-N double row. FORM says how
%   to give results back:
%     FORM.kind         'signal'
%     FORM.outputClass  'double', or 'single' for a single X
%     FORM.channels     1
%     FORM.column       true when X is a column: results are given back as
%                       columns, N-by-1 signals and N-by-J pages
%   A matrix is refused with CALLER:badShape. See dy_new_pages, dy_give_back.
  form.kind = 'signal';
  form.outputClass = dy_check_class(caller, argName, x, 'signal');
  dims = size(x);
  if numel(dims) > 2 || (dims(1) ~= 1 && dims(2) ~= 1 && ~isequal(dims, [0 0]))
    error([caller ':badShape'], ...
          '%s requires %s to be a row or a column vector, not %s: use one channel X(:, k), or mean(X, 2) for a mix of them', ...
          caller, argName, dy_size_text(dims));
  end
  form.channels = 1;
  form.column = dims(2) == 1 && dims(1) ~= 1;
  x = double(reshape(x, 1, []));
end
