% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [lowpass, detail, form] = dy_read_signal_planes(caller, lowpass, detail)
%DY_READ_SIGNAL_PLANES  The planes of a signal's cascade, as double data for the plug-ins.
%   [LOWPASS, DETAIL, FORM] = dy_read_signal_planes(CALLER, LOWPASS, DETAIL)
%   accepts what dycascade1 returns, in either orientation: a 1-by-N LOWPASS
%   with a J-by-N DETAIL (row j+1 for scale j), or an N-by-1 LOWPASS with an
%   N-by-J DETAIL (column j+1), of the classes that dy_check_class accepts. It
%   returns LOWPASS as a 1-by-N double row and DETAIL as J-by-N doubles, row
%   j+1 for scale j. FORM is that of dy_read_signal: FORM.outputClass is 'single'
%   when either input is single, FORM.column true for the column form.
%   Refused: a LOWPASS that is no vector (CALLER:badShape), a DETAIL whose
%   length differs from that of LOWPASS (CALLER:badInput), more than 31
%   scales (CALLER:badScaleCount).
  lowClass = dy_check_class(caller, 'LOWPASS', lowpass, 'planes');
  detailClass = dy_check_class(caller, 'DETAIL', detail, 'planes');
  dims = size(lowpass);
  if numel(dims) > 2 || (dims(1) ~= 1 && dims(2) ~= 1 && ~isequal(dims, [0 0]))
    error([caller ':badShape'], '%s requires LOWPASS to be a row or a column vector, not %s', caller, ...
          dy_size_text(dims));
  end
  form.kind = 'signal';
  form.channels = 1;
  form.column = dims(2) == 1 && dims(1) ~= 1;
  N = numel(lowpass);
  if form.column
    along = 1;
    what = 'column';
  else
    along = 2;
    what = 'row';
  end
  if ndims(detail) > 2 || size(detail, along) ~= N
    error([caller ':badInput'], '%s requires one DETAIL %s of the length of LOWPASS (%d) per scale, not a %s DETAIL', ...
          caller, what, N, dy_size_text(size(detail)));
  end
  J = size(detail, 3 - along);
  if J > 31
    error([caller ':badScaleCount'], '%s serves at most 31 scales (0 .. 30), not the %d of DETAIL', caller, J);
  end
  if strcmp(lowClass, 'single') || strcmp(detailClass, 'single')
    form.outputClass = 'single';
  else
    form.outputClass = 'double';
  end
  lowpass = double(reshape(lowpass, 1, []));
  detail = double(detail);
  if form.column
    detail = detail.';
  end
end
