function plugins_cascades(ctx) %#ok<INUSD>
% The cascades as a user calls them, which run every scale in one compiled
% call, against the chains of plug-in calls they stand for (the loops below):
% every output bit for bit, or the same message and identifier, for a table
% of inputs, counts of scales and counts of outputs. The chains' own
% refusals come from the plug-ins they call.
  rand('state', 11);
  X = rand(37, 29) * 200 - 100;
  withInf = X;
  withInf(5, 6) = Inf;
  withInf(30, 2) = NaN;
  x = cumsum(rand(1, 300) - 0.5);
  matrices = {X, withInf, X(1:7, :), X(:, 1), X(1, :), zeros(0, 0), zeros(0, 4), zeros(4, 0), complex(X, X), ...
              eye(6), single(X), int16(X), sparse(X), ones(3, 3, 2), true(4)};
  signals = {x, [x(1:7), Inf, x(9:end)], x(1:5), 3, zeros(1, 0), zeros(0, 0), zeros(0, 3), complex(x, x), ...
             single(x), sparse(x), int8(x), true(1, 5)};
  counts = {1, 2, 5, 8, int8(3), single(2), 31, 32, 40};

  for m = 1:numel(matrices)
    for c = 1:numel(counts)
      for nout = [0 1 3 4]
        what = sprintf('dycascade2 of %s, J = %s, %d outputs', describe(matrices{m}), num2str(counts{c}), nout);
        compare(@dycascade2, @chain2, nout, {matrices{m}, counts{c}}, what);
      end
    end
  end
  for s = 1:numel(signals)
    for c = 1:numel(counts)
      for nout = [0 2 3]
        what = sprintf('dycascade1 of %s, J = %s, %d outputs', describe(signals{s}), num2str(counts{c}), nout);
        compare(@dycascade1, @chain1, nout, {signals{s}, counts{c}}, what);
      end
    end
  end

  % The inverses, on the forward cascades' own outputs and on planes of
  % other kinds.
  for J = [1 2 5]
    [L, H, V] = dycascade2(X, J);
    pages = {
      {L, H, V}, {withInf, H, V}, {complex(L, 1), H, complex(V, V)}, {L, single(H), V}, {single(L), H, V}, ...
      {L, H, int32(V)}, {L, H(:, :, 1), V(:, :, 1)}
    };
    for p = 1:numel(pages)
      compare(@dyicascade2, @ichain2, 1, pages{p}, sprintf('dyicascade2 of case %d, J = %d', p, J));
    end
    if J == 1
      % The chain stops at indexing a page of a sparse matrix, before dyinv2
      % sees it; the compiled chain refuses it as dyinv2 refuses a sparse page.
      for k = 2:3
        args = {L, H, V};
        args{k} = sparse(args{k});
        [ok, got] = attempt(@dyicascade2, 1, args);
        check_true(~ok && strcmp(got{2}, 'dyinv2:badInput'), 'dyicascade2 of a sparse input %d: %s', k, got{1});
      end
    end
    [L, D] = dycascade1(x, J);
    rowsOf = {{L, D}, {complex(L, L), D}, {L, complex(D, D)}, {L, single(D)}, {int8(L), D}, {L, sparse(D)}, ...
              {L, [D(1:end - 1, :); Inf * D(end, :)]}};
    for p = 1:numel(rowsOf)
      compare(@dyicascade1, @ichain1, 1, rowsOf{p}, sprintf('dyicascade1 of case %d, J = %d', p, J));
    end
  end
  compare(@dyicascade2, @ichain2, 1, {X, zeros(37, 29, 32), zeros(37, 29, 32)}, 'dyicascade2 of 32 scales');
  compare(@dyicascade1, @ichain1, 1, {x, zeros(32, 300)}, 'dyicascade1 of 32 scales');
  compare(@dyicascade1, @ichain1, 1, {zeros(1, 0), zeros(3, 0)}, 'dyicascade1 of empty rows');
  compare(@dyicascade2, @ichain2, 1, {zeros(0, 3), zeros(0, 3, 2), zeros(0, 3, 2)}, 'dyicascade2 of empty pages');
end

function compare(cascade, chain, nout, args, what)
  [ok, got] = attempt(cascade, nout, args);
  [okWant, want] = attempt(chain, nout, args);
  if ~check_true(ok == okWant, '%s: %s', what, ifelse(ok, 'served, the chain fails', 'fails, the chain serves'))
    return;
  end
  if ~ok
    check_true(strcmp(got{1}, want{1}) && strcmp(got{2}, want{2}), '%s: "%s" (%s), the chain "%s" (%s)', what, ...
               got{1}, got{2}, want{1}, want{2});
    return;
  end
  for k = 1:numel(want)
    if isa(want{k}, 'double') && isreal(want{k})
      check_bits(got{k}, want{k}, '%s, output %d', what, k);
    else
      check_true(isequal(class(got{k}), class(want{k})) && isequal(got{k}, want{k}), '%s, output %d', what, k);
    end
  end
end

function [ok, out] = attempt(fn, nout, args)
  try
    out = call_plugin(fn, nout, args);
    ok = true;
  catch err
    out = {err.message, err.identifier};
    ok = false;
  end
end

% The chains of plug-in calls, with the cascades' own argument checks.
function [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = chain2(ARRAY_IN, J)
  if ~isnumeric(J) || ~isscalar(J) || ~isreal(J) || ~isfinite(J) || J < 0 || J ~= fix(J)
    error('dycascade2:badInput', 'dycascade2 requires a whole number of scales J >= 0');
  end
  [M, N] = size(ARRAY_IN);
  HOR_DETAIL = zeros(M, N, J);
  VER_DETAIL = zeros(M, N, J);
  LOWPASSES = zeros(M, N, J);
  LOWPASS = ARRAY_IN;
  for j = 0:J-1
    [LOWPASS, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1)] = dyfwd2(LOWPASS, j);
    LOWPASSES(:, :, j+1) = LOWPASS;
  end
end

function [LOWPASS, DETAIL, LOWPASSES] = chain1(ARRAY_IN, J)
  if ndims(ARRAY_IN) > 2 || size(ARRAY_IN, 1) > 1
    error('dycascade1:badInput', 'dycascade1 requires a row vector [ARRAY_IN]');
  end
  N = size(ARRAY_IN, 2);
  DETAIL = zeros(J, N);
  LOWPASSES = zeros(J, N);
  LOWPASS = ARRAY_IN;
  for j = 0:J-1
    [LOWPASS, DETAIL(j+1, :)] = dyfwd1(LOWPASS, j);
    LOWPASSES(j+1, :) = LOWPASS;
  end
end

function ARRAY_OUT = ichain2(LOWPASS, HOR_DETAIL, VER_DETAIL)
  J = size(HOR_DETAIL, 3);
  if ndims(HOR_DETAIL) > 3 || ~isequal(size(VER_DETAIL), size(HOR_DETAIL)) || ...
     size(LOWPASS, 1) ~= size(HOR_DETAIL, 1) || size(LOWPASS, 2) ~= size(HOR_DETAIL, 2) || ndims(LOWPASS) > 2
    error('dyicascade2:badInput', 'dyicascade2 requires detail planes of the size of LOWPASS, one page per scale');
  end
  ARRAY_OUT = LOWPASS;
  for j = J-1:-1:0
    ARRAY_OUT = dyinv2(ARRAY_OUT, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
  end
end

function ARRAY_OUT = ichain1(LOWPASS, DETAIL)
  if ndims(LOWPASS) > 2 || size(LOWPASS, 1) ~= 1 || ndims(DETAIL) > 2 || size(DETAIL, 2) ~= size(LOWPASS, 2)
    error('dyicascade1:badInput', 'dyicascade1 requires a row LOWPASS and one DETAIL row of its length per scale');
  end
  ARRAY_OUT = LOWPASS;
  for j = size(DETAIL, 1)-1:-1:0
    ARRAY_OUT = dyinv1(ARRAY_OUT, DETAIL(j+1, :), j);
  end
end

function text = describe(x)
  text = sprintf('%s %s', class(x), mat2str(size(x)));
  if issparse(x)
    text = [text ' sparse'];
  end
  if ~isreal(x)
    text = [text ' complex'];
  end
end

function text = ifelse(condition, yes, no)
  if condition
    text = yes;
  else
    text = no;
  end
end
