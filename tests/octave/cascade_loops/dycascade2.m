% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES, varargout] = dycascade2(ARRAY_IN, J)
% DYCASCADE2 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  dy_check_output_count('dycascade2', nargout, {'LOWPASS', 'HOR_DETAIL', 'VER_DETAIL', 'LOWPASSES'});
  if nargin ~= 2
    error('dycascade2:badInput', 'dycascade2 requires two input arguments [ARRAY_IN J]');
  end
  % J first: a refused count reads, converts and allocates nothing.
  J = dy_check_scale_count('dycascade2', J);
  [X, form] = dy_read_image('dycascade2', 'ARRAY_IN', ARRAY_IN, true);
  [M, N, C] = size(X);
  keepHor = nargout >= 2;
  keepVer = nargout >= 3;
  keepLowpasses = nargout >= 4;
  if keepHor, HOR_DETAIL = dy_new_pages(form, [M N], J); end
  if keepVer, VER_DETAIL = dy_new_pages(form, [M N], J); end
  if keepLowpasses, LOWPASSES = dy_new_pages(form, [M N], J); end
  lowpassOfChannel = cell(1, C);
  for c = 1:C
    lowpass = X(:, :, c);
    for j = 0:J-1
      [lowpass, hor, ver] = dyfwd2(lowpass, j);
      page = c + C * j;
      if keepHor, HOR_DETAIL(:, :, page) = hor; end
      if keepVer, VER_DETAIL(:, :, page) = ver; end
      if keepLowpasses, LOWPASSES(:, :, page) = lowpass; end
    end
    lowpassOfChannel{c} = lowpass;
  end
  LOWPASS = dy_give_back(cat(3, lowpassOfChannel{:}), form);
end
