% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function P = dy_new_pages(form, sizes, J)
%DY_NEW_PAGES  Zeros for J pages of a cascade, in the class and layout given back.
%   P = dy_new_pages(FORM, [M N], J), FORM from dy_read_image or dy_read_image_planes:
%   M-by-N-by-J for one channel, M-by-N-by-C-by-J for C channels (colour
%   before scale). Page j+1 of channel c is P(:, :, c + C*j) either way.
%   P = dy_new_pages(FORM, N, J), FORM from dy_read_signal or dy_read_signal_planes: J-by-N,
%   row j+1 for scale j, or N-by-J, column j+1, when FORM.column.
  if strcmp(form.kind, 'signal')
    if form.column
      P = zeros(sizes, J, form.outputClass);
    else
      P = zeros(J, sizes, form.outputClass);
    end
  elseif form.channels == 1
    P = zeros(sizes(1), sizes(2), J, form.outputClass);
  else
    P = zeros(sizes(1), sizes(2), form.channels, J, form.outputClass);
  end
end
