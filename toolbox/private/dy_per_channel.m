% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function Y = dy_per_channel(form, fn, varargin)
%DY_PER_CHANNEL  A function of one grey image applied to each channel in turn.
%   Y = dy_per_channel(FORM, FN, A1, A2, ...), FORM from dy_read_image or
%   dy_read_image_planes, calls FN(A1c, A2c, ...) for each channel c and stacks
%   the M-by-N results along the third dimension. Each argument gives FN the
%   part of channel c: an M-by-N-by-C image its plane A(:, :, c), pages of
%   colour before scale (M-by-N-by-C-by-J) the M-by-N-by-J pages
%   A(:, :, c, :). With one channel the arguments go to FN as they are, so
%   that a body written for grey images serves colour unchanged.
  if form.channels == 1
    Y = fn(varargin{:});
    return;
  end
  results = cell(1, form.channels);
  parts = cell(size(varargin));
  for c = 1:form.channels
    for k = 1:numel(varargin)
      A = varargin{k};
      dims = size(A);
      dims(end + 1:4) = 1;
      parts{k} = reshape(A(:, :, c, :), dims(1), dims(2), dims(4));
    end
    results{c} = fn(parts{:});
  end
  Y = cat(3, results{:});
end
