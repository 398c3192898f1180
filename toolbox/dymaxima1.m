% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [R, varargout] = dymaxima1(x, J, varargin)
%DYMAXIMA1  Multiscale edge representation of a signal: its wavelet modulus maxima.
%   R = DYMAXIMA1(x, J)
%   R = DYMAXIMA1(x, J, 'Threshold', T)
%
%   Runs the forward cascade over the scales 0 .. J-1 (DYCASCADE1) and
%   keeps, per scale, the positions of the local maxima of the modulus of
%   its DETAIL with the DETAIL there, and the LOWPASS of the last scale.
%   DYFROMMAXIMA1 rebuilds the signal from R alone. Sample k of the DETAIL
%   of scale j is the difference across the point k + 2^j - 1/2 of x, so
%   every position is a whole number and a half.
%
%   Inputs
%     x   1-by-N or N-by-1 real vector, finite, of class double, single,
%         uint8, uint16, int16 or logical (computed as double(x)).
%     J   number of scales, a whole number from 0 to 31 with 2*2^(J-1) <= N
%         (J = 0 keeps x itself as the LOWPASS and no maxima).
%
%   For c = 2^k, c*x gives the same positions and c times the values.
%
%   Name-value options
%     'Threshold'  keep only the maxima whose modulus exceeds T times the
%                  largest modulus of their scale. Default 0 (every maximum).
%
%   Output: a struct with the fields
%     kind      'dymaxima1'
%     size      size(x): [1 N], or [N 1] for a column x
%     J         the number of scales
%     lowpass   the LOWPASS of scale J-1 as DYCASCADE1 returns it, of x's
%               orientation (single for a single x, double otherwise)
%     position  1-by-J cell; position{j+1} (column) the positions on x's
%               samples (1-based) of the maxima of scale j: k + 2^j - 1/2
%               for the DETAIL's sample k
%     detail    1-by-J cell; detail{j+1} the DETAIL of scale j there
%               (single for a single x)
%
%   Example
%     x = [zeros(1, 100), ones(1, 100), linspace(1, 0, 56)];
%     R = dymaxima1(x, 5);
%     y = dyfrommaxima1(R, 'Iterations', 50);
%     assert(norm(y - x) / norm(x) < 1e-2)
%
%   See also DYFROMMAXIMA1, DYMAXIMA2, DYLIPSCHITZ1, DYCASCADE1.
  dy_check_output_count('dymaxima1', nargout, {'R'});
  if nargin < 2
    error('dymaxima1:badInput', 'dymaxima1 requires a signal x and the number of scales J [x, J]');
  end
  [x, form] = dy_read_signal('dymaxima1', 'x', x);
  J = dy_check_scale_count('dymaxima1', J);
  threshold = dy_maxima_threshold('dymaxima1', varargin);
  N = numel(x);
  if 2 * 2 ^ (J - 1) > N
    error('dymaxima1:scaleTooLarge', 'dymaxima1: J = %d needs at least %d samples, x has %d', J, 2 * 2 ^ (J - 1), N);
  end
  if ~all(isfinite(x))
    error('dymaxima1:notFinite', 'dymaxima1: x must be finite');
  end
  % The cascade and the maxima of every scale are compiled
  % (private/maxima_dymaxima1), in units where x's largest magnitude is in
  % (1/2, 1]: no overflow, and c*x gives the same maxima with c times the
  % values for any power of two c.
  try
    [L, position, detail, counts] = maxima_dymaxima1(x, J, threshold);
  catch err
    dy_not_built('dymaxima1', err, 'maxima_dymaxima1');
  end
  R = struct('kind', 'dymaxima1', 'size', [1 N], 'J', J, 'lowpass', dy_give_back(L, form), ...
             'position', {cell(1, J)}, 'detail', {cell(1, J)});
  if J > 0
    R.position = mat2cell(position, counts, 1).';
    R.detail = mat2cell(cast(detail, form.outputClass), counts, 1).';
  end
  if form.column
    R.size = [N 1];
  end
end

%!test
%! ## A step between the samples 100 and 101: one maximum per scale, at
%! ## 100.5 on every scale, and the LOWPASS of the cascade.
%! x = [zeros(1, 100), ones(1, 100)];
%! R = dymaxima1(x, 4);
%! assert(strcmp(R.kind, 'dymaxima1') && R.J == 4 && isequal(R.size, [1 200]));
%! assert(isequal(R.position, {100.5, 100.5, 100.5, 100.5}));
%! assert(isequal(R.lowpass, dycascade1(x, 4)));
%! [~, D] = dycascade1(x, 4);
%! assert(isequal(R.detail{1}, max(abs(D(1, :)))));
%!test
%! ## c = 2^k times x: the same positions, c times the values; J = 0 keeps x;
%! ## a Threshold above every maximum keeps none.
%! x = cumsum(randn(1, 128));
%! R = dymaxima1(x, 3);
%! R4 = dymaxima1(4 * x, 3);
%! assert(isequal(R4.position, R.position) && isequal(R4.detail, cellfun(@(d) 4 * d, R.detail, 'UniformOutput', false)));
%! R0 = dymaxima1(x, 0);
%! assert(isequal(R0.lowpass, x) && isempty(R0.position));
%! Rt = dymaxima1(x, 3, 'Threshold', 1);
%! assert(all(cellfun(@isempty, Rt.position)));
%!error id=dymaxima1:scaleTooLarge R = dymaxima1(1:8, 4);
%!error id=dymaxima1:notFinite R = dymaxima1([1 Inf 3 4], 1);
%!demo
%! ## Where the maxima of each scale lie on a signal with a step and a ramp.
%! x = [zeros(1, 100), ones(1, 100), linspace(1, 0, 56)];
%! R = dymaxima1(x, 5);
%! clf;
%! subplot(2, 1, 1);  plot(x, 'k');  title('signal');
%! subplot(2, 1, 2);  hold on;
%! for j = 0:R.J-1
%!   plot(R.position{j+1}, j * ones(size(R.position{j+1})), 'bo');
%! end
%! hold off;  ylabel('scale j');  title('positions of the modulus maxima (dymaxima1)');
