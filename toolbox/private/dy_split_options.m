% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [picked, rest] = dy_split_options(args, names)
%DY_SPLIT_OPTIONS  The name-value pairs of ARGS whose name is one of NAMES
%   (any case) in PICKED, everything else in REST, each in its order. A
%   trailing name without a value stays in REST, for REST's parser to refuse.
  take = false(size(args));
  for k = 1:2:numel(args) - 1
    if ischar(args{k}) && any(strcmpi(args{k}, names))
      take([k, k + 1]) = true;
    end
  end
  picked = args(take);
  rest = args(~take);
end
