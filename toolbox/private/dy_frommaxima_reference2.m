% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [Y, info] = dy_frommaxima_reference2(R, opt)
%DY_FROMMAXIMA_REFERENCE2  DYFROMMAXIMA2's rebuild of one channel R of the
%   maxima (checked) with the options OPT (DY_MAXIMA_OPTIONS) in M-file code:
%   the units, the start and the conjugate gradients (DY_CGLS over
%   DY_MAXIMA_FORWARD and DY_MAXIMA_ADJOINT) that the compiled
%   solve_dyfrommaxima2 follows, its sums in another order.
%   tests/octave/test_solve.m holds them together.
  where = cellfun(@double, R.index, 'UniformOutput', false);
  data = [cellfun(@(h, v) double([h(:); v(:)]), R.hor, R.ver, 'UniformOutput', false), {double(R.lowpass)}];
  [data, k] = dy_maxima_unit(data);
  start = dy_maxima_start(data{end}, R.J, opt.Start, where, data);
  [Y, info] = dy_cgls(@(Z) dy_maxima_forward(Z, R.J, where), @(varargin) dy_maxima_adjoint(where, varargin{:}), ...
                      data, start, opt.Tolerance, opt.Iterations);
  Y = dy_times_pow2(Y, k);
end
