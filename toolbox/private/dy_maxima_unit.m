% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [data, k] = dy_maxima_unit(data)
%DY_MAXIMA_UNIT  The values that a maxima representation records (a cell of arrays), in units where
%   the largest magnitude among them all is in (1/2, 1], and the power of
%   two K of those units (as dy_unit_scale picks it): DYFROMMAXIMA1/2 rebuild
%   in them and give the result back through dy_times_pow2(Y, K).
  tops = zeros(1, numel(data));
  for i = 1:numel(data)
    if ~isempty(data{i})
      tops(i) = max(abs(data{i}(:)));
    end
  end
  [~, k] = dy_unit_scale(tops);
  for i = 1:numel(data)
    data{i} = dy_times_pow2(data{i}, -k);
  end
end
