% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, info] = info_of(name, varargin)
%INFO_OF  [Y, INFO] = NAME(...), INFO as the numbers octave_side can write:
%   one row per element of the struct, [Iterations RelativeResidual
%   RelativeDistance].
  [Y, s] = feval(name, varargin{:});
  info = [[s.Iterations]', [s.RelativeResidual]', [s.RelativeDistance]'];
end
