% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, info, lowpass, counts, where, first, second] = maxima_side(kind, X, J, varargin)
%MAXIMA_SIDE  The maxima R = DYMAXIMA<KIND>(X, J) and DYFROMMAXIMA<KIND>(R, ...)
%   as the numbers octave_side can write, for the Python suite to rebuild R
%   from and compare with: Y; INFO one row per channel [Iterations
%   RelativeResidual RelativeDistance]; the LOWPASS of every channel side by
%   side (M x N x C); COUNTS, C x J, the maxima of each channel and scale;
%   WHERE, FIRST and SECOND the index, hor and ver values (position and
%   detail for a signal, SECOND empty) of every channel and scale in turn,
%   as columns. KIND is 1 or 2 (a double: octave_side passes numbers).
  R = feval(sprintf('dymaxima%d', kind), X, J);
  [Y, s] = feval(sprintf('dyfrommaxima%d', kind), R, varargin{:});
  info = [[s.Iterations]', [s.RelativeResidual]', [s.RelativeDistance]'];
  lowpass = double(cat(3, R.lowpass));
  if kind == 1
    fields = {'position', 'detail'};
  else
    fields = {'index', 'hor', 'ver'};
  end
  counts = zeros(numel(R), R(1).J);
  columns = cell(1, 3);
  for f = 1:numel(fields)
    parts = {};
    for c = 1:numel(R)
      counts(c, :) = cellfun(@numel, R(c).(fields{1}));
      parts = [parts, cellfun(@(v) double(v(:)), R(c).(fields{f}), 'UniformOutput', false)]; %#ok<AGROW>
    end
    columns{f} = vertcat(parts{:}, zeros(0, 1));
  end
  [where, first, second] = columns{:};
  if isempty(second)
    second = zeros(0, 1);
  end
end
