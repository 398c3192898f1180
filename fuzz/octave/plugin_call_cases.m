% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function cases = plugin_call_cases(n, m)
%PLUGIN_CALL_CASES  Calls of the plug-ins that succeed and calls that end in
%   one of their messages, for the memory checks, on signals of N samples
%   and M x M matrices. Returns a cell of structs with the fields name, run
%   (a function of no arguments that makes the call and returns its outputs
%   in a cell) and fails (whether it must end in an error).
  signal = sin(1:n) .* (1:n);
  matrix = reshape(cos(1:m * m), m, m);
  withNaN = matrix;
  withNaN(3, 5) = NaN;
  withNaN(7, 2) = Inf;
  [L, H, V] = dyfwd2(matrix, 1);

  cases = {
    % Calls that succeed, within and beyond the scales' limits.
    ok('dyfwd1 signal', @() outputs(2, @dyfwd1, signal, 2))
    ok('dyfwd1 matrix', @() outputs(2, @dyfwd1, matrix, 0))
    ok('dyfwd1 beyond the limit', @() outputs(2, @dyfwd1, signal(1:5), 30))
    ok('dyfwd1 negative scale', @() outputs(2, @dyfwd1, signal, -1e300))
    ok('dyfwd2 matrix', @() outputs(3, @dyfwd2, matrix, 1))
    ok('dyfwd2 non-finite', @() outputs(3, @dyfwd2, withNaN, 2))
    ok('dyfwd2 row beyond the limit', @() outputs(3, @dyfwd2, signal, 4))
    ok('dyfwd2 empty', @() outputs(3, @dyfwd2, zeros(0, 5), 3))
    ok('dyfwd2 complex', @() outputs(3, @dyfwd2, matrix + 1i, 0))
    ok('dyinv2 planes', @() outputs(1, @dyinv2, L, H, V, 1))
    ok('dyinv2 beyond the limit', @() outputs(1, @dyinv2, L, H, V, 29.5))
    ok('dyinv2 column', @() outputs(1, @dyinv2, signal', signal', signal', -0.5))
    % Calls that end in a message: counts, classes, shapes and scales.
    bad('dyfwd1 no output', @() outputs(0, @dyfwd1, signal, 1))
    bad('dyfwd1 one input', @() outputs(2, @dyfwd1, signal))
    bad('dyfwd1 single', @() outputs(2, @dyfwd1, single(signal), 1))
    bad('dyfwd1 sparse', @() outputs(2, @dyfwd1, sparse(signal), 1))
    bad('dyfwd1 scale 31', @() outputs(2, @dyfwd1, signal, 31))
    bad('dyfwd2 four outputs', @() outputs(4, @dyfwd2, matrix, 1))
    bad('dyfwd2 text', @() outputs(3, @dyfwd2, 'not a matrix', 1))
    bad('dyfwd2 cell', @() outputs(3, @dyfwd2, {matrix}, 1))
    bad('dyfwd2 three dimensions', @() outputs(3, @dyfwd2, ones(4, 4, 2), 1))
    bad('dyfwd2 scale NaN', @() outputs(3, @dyfwd2, matrix, NaN))
    bad('dyfwd2 scale not a scalar', @() outputs(3, @dyfwd2, matrix, [1 2]))
    bad('dyinv2 three inputs', @() outputs(1, @dyinv2, L, H, V))
    bad('dyinv2 planes differ', @() outputs(1, @dyinv2, L, H(1:end - 1, :), V, 1))
    bad('dyinv2 logical plane', @() outputs(1, @dyinv2, L, H > 0, V, 1))
    bad('dyinv2 scale Inf', @() outputs(1, @dyinv2, L, H, V, Inf))
  };
  if exist('dyinv1') == 3
    [lowpass, detail] = dyfwd1(signal, 2);
    cases = [cases
      {ok('dyinv1 signal', @() outputs(1, @dyinv1, lowpass, detail, 2))
       ok('dyinv1 beyond the limit', @() outputs(1, @dyinv1, lowpass(1:3), detail(1:3), 12))
       bad('dyinv1 two outputs', @() outputs(2, @dyinv1, lowpass, detail, 2))
       bad('dyinv1 sizes differ', @() outputs(1, @dyinv1, lowpass, detail(1:end - 1), 2))
       bad('dyinv1 scale NaN', @() outputs(1, @dyinv1, lowpass, detail, NaN))}];
  end
  if exist('dyedgemap2') == 3
    % the compiled edge map: noise gains and settings as dyedges2 passes them
    gains = [2.83 1.37 0.64 0.31];
    settings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
                      'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
    given = struct('Threshold', [1 2], 'FollowThreshold', 0, 'MinStrength', 0, 'NoiseLevel', 0.1, 'Radius', 3, ...
                   'AngleTolerance', 1, 'MinLength', 0, 'OutputScale', 0);
    cases = [cases
      {ok('dyedgemap2 matrix', @() outputs(3, @dyedgemap2, matrix, [], 0:3, gains, settings))
       ok('dyedgemap2 missing pixels', @() outputs(1, @dyedgemap2, matrix, double(isnan(withNaN)), 1:2, gains, ...
                                                   setfield(settings, 'OutputScale', 2)))
       ok('dyedgemap2 noise level given', @() outputs(2, @dyedgemap2, matrix, [], 0, gains, given))
       bad('dyedgemap2 four inputs', @() outputs(1, @dyedgemap2, matrix, [], 0:3, gains))
       bad('dyedgemap2 non-finite', @() outputs(1, @dyedgemap2, withNaN, [], 0:3, gains, settings))
       bad('dyedgemap2 scale too large', @() outputs(1, @dyedgemap2, matrix(1:7, :), [], 0:3, gains, settings))
       bad('dyedgemap2 settings', @() outputs(1, @dyedgemap2, matrix, [], 0:3, gains, rmfield(settings, 'Radius')))}];
  end
end

function c = ok(name, run)
  c = struct('name', name, 'run', run, 'fails', false);
end

function c = bad(name, run)
  c = struct('name', name, 'run', run, 'fails', true);
end

function out = outputs(nout, fn, varargin)
  out = cell(1, nout);
  if nout == 0
    fn(varargin{:});
  else
    [out{:}] = fn(varargin{:});
  end
end
