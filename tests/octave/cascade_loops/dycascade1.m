% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [LOWPASS, DETAIL, LOWPASSES, varargout] = dycascade1(ARRAY_IN, J, varargin)
% DYCASCADE1 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  dy_check_output_count('dycascade1', nargout, {'LOWPASS', 'DETAIL', 'LOWPASSES'});
  if nargin ~= 2
    error('dycascade1:badInput', 'dycascade1 requires two input arguments [ARRAY_IN J]');
  end
  % J first: a refused count reads, converts and allocates nothing.
  J = dy_check_scale_count('dycascade1', J);
  [LOWPASS, form] = dy_read_signal('dycascade1', 'ARRAY_IN', ARRAY_IN);
  N = numel(LOWPASS);
  keepDetail = nargout >= 2;
  keepLowpasses = nargout >= 3;
  if keepDetail, DETAIL = dy_new_pages(form, N, J); end
  if keepLowpasses, LOWPASSES = dy_new_pages(form, N, J); end
  for j = 0:J-1
    [LOWPASS, detail] = dyfwd1(LOWPASS, j);
    if form.column
      if keepDetail, DETAIL(:, j+1) = detail; end
      if keepLowpasses, LOWPASSES(:, j+1) = LOWPASS; end
    else
      if keepDetail, DETAIL(j+1, :) = detail; end
      if keepLowpasses, LOWPASSES(j+1, :) = LOWPASS; end
    end
  end
  LOWPASS = dy_give_back(LOWPASS, form);
end
