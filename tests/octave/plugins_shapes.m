% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_shapes(ctx)
% Shapes and empty inputs. dyfwd1 reads the first N elements (N the number
% of columns) in column-major order and returns 1-by-N rows; the 2D plug-ins
% return planes of the size of their input. Empty inputs give empty outputs
% of the right size; sizes below the length limit of a scale are served.
  a = 1.5; b = -2.25; c = 4; d = 8.5; e = -0.75; f = 3;
  signal = sample_matrix(1, 40, 11);
  wide = sample_matrix(3, 24, 12);

  % dyfwd1: ARRAY_IN, SCALE, the signal it must read.
  fwd1 = {
    signal,                     1,  signal
    wide,                       2,  wide(1:24)
    [a b c; d e f],             0,  [a d b]
    wide(:, 1),                 -1, wide(1)
    wide(:, 1),                 0,  wide(1)
    7.25,                       0,  7.25
  };
  for k = 1:size(fwd1, 1)
    [x, j, read] = fwd1{k, :};
    [lowpass, detail] = dyfwd1(x, j);
    want = reference_step(ctx, 'fwd1', 'oracle', j, {read});
    check_bits(lowpass, want{1}, 'dyfwd1 LOWPASS of a %s ARRAY_IN at scale %d', mat2str(size(x)), j);
    check_bits(detail, want{2}, 'dyfwd1 DETAIL of a %s ARRAY_IN at scale %d', mat2str(size(x)), j);
  end
  for shape = {[1 0], [4 0], [0 0]}
    [lowpass, detail] = dyfwd1(zeros(shape{1}), 1);
    check_true(isequal(size(lowpass), [1 0]) && isequal(size(detail), [1 0]) && isa(lowpass, 'double') ...
               && isa(detail, 'double'), 'dyfwd1 of a %s ARRAY_IN gives %s and %s, want 1x0', ...
               mat2str(shape{1}), mat2str(size(lowpass)), mat2str(size(detail)));
  end

  % dyinv1 reads its two signals as dyfwd1 reads ARRAY_IN.
  other = sample_matrix(3, 24, 13);
  for k = 1:size(fwd1, 1)
    [x, j, read] = fwd1{k, :};
    detail = reshape(other(1:numel(x)), size(x));
    y = dyinv1(x, detail, j);
    want = reference_step(ctx, 'inv1', 'oracle', j, {read, detail(1:numel(read))});
    check_bits(y, want{1}, 'dyinv1 of %s signals at scale %d', mat2str(size(x)), j);
  end
  for shape = {[1 0], [4 0], [0 0]}
    y = dyinv1(zeros(shape{1}), zeros(shape{1}), 2);
    check_true(isequal(size(y), [1 0]) && isa(y, 'double'), 'dyinv1 of %s signals gives %s, want 1x0', ...
               mat2str(shape{1}), mat2str(size(y)));
  end

  % dyinv1 and dyrec1 serve exactly the shapes dyfwd1 serves, so that what
  % dyfwd1 gives back always comes back: empty and degenerate shapes, 2^31
  % rows without columns (no memory) among them. Served: 1-by-N results,
  % dyinv1's equal to the step's on the first N elements; refused: a bad
  % input, by all three.
  degenerate = {[0 0], [1 0], [4 0], [2^31 0], [0 1], [0 5], [0 2^31], [1 1], [3 1], [1 3], [2 3], ...
                [1 0 2], [2^31 0 3]};
  for k = 1:numel(degenerate)
    shape = degenerate{k};
    x = reshape(other(1:prod(shape)), shape);
    detail = reshape(signal(1:prod(shape)), shape);
    [lowpass, ~, forwardError] = attempt(@() dyfwd1(x, 1), 2);
    [y, ~, inverseError] = attempt(@() dyinv1(x, detail, 1), 1);
    [exact, ~, exactError] = attempt(@() dyrec1(x, detail, 1), 1);
    label = mat2str(shape);
    if isempty(forwardError)
      N = size(x, 2);
      check_true(isempty(inverseError), 'dyfwd1 serves a %s ARRAY_IN, dyinv1 refuses %s signals: %s', ...
                 label, label, inverseError);
      check_true(isempty(exactError) && isequal(size(exact), [1 N]), ...
                 'dyfwd1 serves a %s ARRAY_IN, dyrec1 gives %s of size %s', label, exactError, mat2str(size(exact)));
      if isempty(inverseError)
        check_true(isequal(size(lowpass), [1 N]) && isequal(size(y), [1 N]), ...
                   'dyfwd1 and dyinv1 of %s give %s and %s, want 1x%d', label, mat2str(size(lowpass)), ...
                   mat2str(size(y)), N);
        if N > 0
          want = reference_step(ctx, 'inv1', 'oracle', 1, {x(1:N), detail(1:N)});
          check_bits(y, want{1}, 'dyinv1 of %s signals', label);
        end
      end
    else
      check_true(strcmp(forwardError, 'dyfwd1:badInput') && strcmp(inverseError, 'dyinv1:badInput') && ...
                 strcmp(exactError, 'dyrec1:badInput'), ...
                 'a %s shape: dyfwd1 refuses it (%s), dyinv1 and dyrec1 give "%s" and "%s", want badInput', ...
                 label, forwardError, inverseError, exactError);
    end
  end

  % The 2D plug-ins on every kind of shape, the small ones below the limit.
  shapes = {[1 17], [17 1], [1 1], [2 3], [12 12], [9 26], [26 9]};
  for k = 1:numel(shapes)
    [M, N] = deal(shapes{k}(1), shapes{k}(2));
    X = sample_matrix(M, N, 20 + k);
    for j = [0 1]
      [L, H, V] = dyfwd2(X, j);
      want = reference_step(ctx, 'fwd2', 'oracle', j, {X});
      check_bits(L, want{1}, 'dyfwd2 LOWPASS of %dx%d at scale %d', M, N, j);
      check_bits(H, want{2}, 'dyfwd2 HOR_DETAIL of %dx%d at scale %d', M, N, j);
      check_bits(V, want{3}, 'dyfwd2 VER_DETAIL of %dx%d at scale %d', M, N, j);
      planes = {sample_matrix(M, N, 40 + k), sample_matrix(M, N, 50 + k), sample_matrix(M, N, 60 + k)};
      Y = dyinv2(planes{:}, j);
      want = reference_step(ctx, 'inv2', 'oracle', j, planes);
      check_bits(Y, want{1}, 'dyinv2 of %dx%d at scale %d', M, N, j);
    end
  end
  for shape = {[0 5], [4 0], [0 0]}
    E = zeros(shape{1});
    [L, H, V] = dyfwd2(E, 1);
    check_true(isequal(size(L), shape{1}) && isequal(size(H), shape{1}) && isequal(size(V), shape{1}), ...
               'dyfwd2 of a %s ARRAY_IN gives %s, %s, %s', mat2str(shape{1}), mat2str(size(L)), ...
               mat2str(size(H)), mat2str(size(V)));
    Y = dyinv2(E, E, E, 1);
    check_true(isequal(size(Y), shape{1}) && isa(Y, 'double') && isreal(Y), ...
               'dyinv2 of %s planes gives %s', mat2str(shape{1}), mat2str(size(Y)));
  end
end

% The first output of RUN (a function of no arguments, called with NOUT
% outputs) and the identifier of its error: '' when it returned.
function [first, out, identifier] = attempt(run, nout)
  out = cell(1, nout);
  first = [];
  identifier = '';
  try
    [out{:}] = run();
    first = out{1};
  catch err
    identifier = err.identifier;
  end
end
