% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function text = dy_size_text(dims)
%DY_SIZE_TEXT  A size as MATLAB and Octave print it in their messages: 2-by-3-by-4.
  text = strjoin(arrayfun(@(d) sprintf('%d', d), dims, 'UniformOutput', false), '-by-');
end
