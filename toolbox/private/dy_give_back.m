% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function Y = dy_give_back(Y, form)
%DY_GIVE_BACK  A result computed in double, in the class and orientation of the input.
%   Y = dy_give_back(Y, FORM) turns a 1-by-N signal or an M-by-N-by-C image that
%   was computed from what dy_read_signal, dy_read_image, dy_read_signal_planes or
%   dy_read_image_planes returned back into the form the user gave: single for a
%   single input, a column for a column signal. Pages made by dy_new_pages are
%   already in that form.
  if ~isa(Y, form.outputClass)
    Y = cast(Y, form.outputClass);
  end
  if form.column
    Y = reshape(Y, [], 1);
  end
end
