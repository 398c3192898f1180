% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_invariance(ctx)
% The plug-ins only read their inputs: every input, SCALE included, has the
% same bits after the call. Repeated calls with the same arguments give the
% same bits, NaN payloads included.
  x = sample_matrix(1, 50, 71);
  X = sample_matrix(20, 30, 72);
  planes = {sample_matrix(20, 30, 73), sample_matrix(20, 30, 74), sample_matrix(20, 30, 75)};
  complexX = complex(X, sample_matrix(20, 30, 76));
  calls = {
    'dyfwd1',  2,  {x, 1.9}
    'dyfwd1',  2,  {X, 1}
    'dyfwd2',  3,  {X, 2}
    'dyfwd2',  3,  {complexX, 1}
    'dyfwd2',  3,  {X, -1.5}
    'dyinv2',  1,  [planes, {1}]
    'dyinv2',  1,  [planes, {-0.5}]
    'dyinv1',  1,  {x, fliplr(x), 1}
    'dyinv1',  1,  {X, complexX, 2.5}
    'dyinv1',  1,  {x, x, -1.5}
  };
  check_rows(ctx, calls(:, 1), 'plugins_invariance');
  for k = 1:size(calls, 1)
    [name, nout, args] = calls{k, :};
    fn = str2func(name);
    before = cellfun(@bitsOf, args, 'UniformOutput', false);
    first = call_plugin(fn, nout, args);
    second = call_plugin(fn, nout, args);
    after = cellfun(@bitsOf, args, 'UniformOutput', false);
    for a = 1:numel(args)
      check_true(isequal(before{a}, after{a}), '%s call %d changes its input %d', name, k, a);
    end
    for o = 1:nout
      check_true(isequal(bitsOf(first{o}), bitsOf(second{o})), '%s call %d: output %d differs on a second call', ...
                 name, k, o);
    end
  end
end

% The bit patterns of a double array, real and imaginary parts, with its size.
function bits = bitsOf(A)
  bits = {size(A), typecast(real(A(:)), 'uint64'), typecast(imag(A(:)), 'uint64')};
end
