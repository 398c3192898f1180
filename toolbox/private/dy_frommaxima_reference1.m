% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [y, info] = dy_frommaxima_reference1(R, opt)
%DY_FROMMAXIMA_REFERENCE1  DYFROMMAXIMA1's rebuild of the maxima R (checked)
%   with the options OPT (DY_MAXIMA_OPTIONS) in M-file code: the units, the
%   start and the conjugate gradients (DY_CGLS over DY_MAXIMA_FORWARD and
%   DY_MAXIMA_ADJOINT) that the compiled solve_dyfrommaxima1 follows, its
%   sums in another order. tests/octave/test_solve.m holds them together.
  N = prod(R.size);
  % a signal is a 1-by-N matrix: its positions are linear indices as well
  where = cell(1, R.J);
  for j = 1:R.J
    where{j} = double(R.position{j}(:)) - 2 ^ (j - 1) + 1/2;
  end
  lowpass = reshape(double(R.lowpass), 1, N);
  data = [cellfun(@(d) double(d(:)), R.detail, 'UniformOutput', false), {lowpass}];
  [data, k] = dy_maxima_unit(data);
  start = dy_maxima_start(data{end}, R.J, opt.Start, where, data);
  [y, info] = dy_cgls(@(z) dy_maxima_forward(z, R.J, where), @(varargin) dy_maxima_adjoint(where, varargin{:}), ...
                      data, start, opt.Tolerance, opt.Iterations);
  y = cast(reshape(dy_times_pow2(y, k), R.size), class(R.lowpass));
end
