% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_refusals(ctx)
% The inputs the plug-ins refuse, each with its identifier and a message in
% the plug-in's own form, and the SCALE values they accept at the edges of
% the refused ones. After every refusal the plug-in still serves a good call.
  X = reshape(1:30, 5, 6);
  plugins = {
    % name     outputs  good inputs      array inputs  message prefix
    'dyfwd1',  2,       {X(1, :), 0},    1,            'dyfwd1: program requires '
    'dyfwd2',  3,       {X, 0},          1,            'dyfwd2: dyfwd2 requires '
    'dyinv2',  1,       {X, X, X, 0},    1:3,          'dyinv2: dyinv2 requires '
    'dyinv1',  1,       {X(1, :), X(2, :), 0},  1:2,   'dyinv1: dyinv1 requires '
  };
  check_rows(ctx, plugins(:, 1), 'plugins_refusals');
  % Not a full double matrix of two dimensions.
  badArrays = {single(X), int32(X), logical(X), char(X + 64), {X}, struct('x', X), sparse(X), ...
               ones(5, 6, 2), uint8(X)};
  badScales = {NaN, -NaN, 31, 31.5, Inf, 1e10, 2^31, [1 2], [], 'a', true, complex(1, 1), sparse(1), single(NaN)};

  for p = 1:size(plugins, 1)
    [name, nout, good, arrayInputs, prefix] = plugins{p, :};
    fn = str2func(name);
    scaleInput = numel(good);
    cases = {};  % inputs, identifier, description
    for k = arrayInputs
      for b = 1:numel(badArrays)
        args = good;
        args{k} = badArrays{b};
        cases(end + 1, :) = {args, [name ':badInput'], sprintf('input %d: %s', k, describe(badArrays{b}))}; %#ok<AGROW>
      end
    end
    if strcmp(name, 'dyfwd1')
      for shape = {[0 5], [0 1]}
        cases(end + 1, :) = {{zeros(shape{1}), 0}, 'dyfwd1:badInput', ...
                             sprintf('ARRAY_IN %s, columns without rows', mat2str(shape{1}))}; %#ok<AGROW>
      end
    end
    if strcmp(name, 'dyinv2')
      % A detail plane of another size than LOWPASS would be read past its end
      % (smaller) or in part (larger).
      for k = 2:3
        for other = {X(1:4, :), X(:, 1:5), [X; X(1, :)], [X, X(:, 1)], X', zeros(0, 0), 7}
          args = good;
          args{k} = other{1};
          cases(end + 1, :) = {args, 'dyinv2:badInput', sprintf('input %d of size %s against LOWPASS %s', ...
                               k, mat2str(size(other{1})), mat2str(size(X)))}; %#ok<AGROW>
        end
      end
      cases(end + 1, :) = {{zeros(0, 0), X, X, 0}, 'dyinv2:badInput', 'an empty LOWPASS with full detail planes'};
    end
    if strcmp(name, 'dyinv1')
      % DETAIL of another size than LOWPASS; signals of columns without rows.
      x = good{1};
      for other = {x(1:5), x', [x; x], zeros(0, 0), 7}
        cases(end + 1, :) = {{x, other{1}, 0}, 'dyinv1:badInput', sprintf('DETAIL of size %s against LOWPASS %s', ...
                             mat2str(size(other{1})), mat2str(size(x)))}; %#ok<AGROW>
      end
      for shape = {[0 3], [0 1]}
        cases(end + 1, :) = {{zeros(shape{1}), zeros(shape{1}), 0}, 'dyinv1:badInput', ...
                             sprintf('signals %s, columns without rows', mat2str(shape{1}))}; %#ok<AGROW>
      end
    end
    for s = 1:numel(badScales)
      args = good;
      args{scaleInput} = badScales{s};
      cases(end + 1, :) = {args, [name ':badScale'], ['SCALE ' describe(badScales{s})]}; %#ok<AGROW>
    end

    for c = 1:size(cases, 1)
      [args, identifier, what] = cases{c, :};
      check_error(fn, nout, args, identifier, {prefix}, '%s: %s', name, what);
      out = call_plugin(fn, nout, good);
      check_true(isequal(size(out{1}), size(good{1})), '%s serves a good call after refusing %s', name, what);
    end

    % Accepted: every SCALE of -1 or less is a negative scale; an integer
    % class is read as its value; 30.9 is scale 30.
    reference = call_plugin(fn, nout, good);
    accepted = {
      -Inf,       -1
      -1e300,     -1
      -2^31 - 1,  -1
      int8(2),    2
      single(1.9), 1
      30.9,       30
    };
    for a = 1:size(accepted, 1)
      [scale, j] = accepted{a, :};
      args = good;
      args{scaleInput} = scale;
      try
        out = call_plugin(fn, nout, args);
      catch err
        check_true(false, '%s refuses SCALE %s: %s', name, describe(scale), err.message);
        continue;
      end
      args{scaleInput} = j;
      want = call_plugin(fn, nout, args);
      for k = 1:nout
        check_bits(out{k}, want{k}, '%s output %d at SCALE %s, as at %d', name, k, describe(scale), j);
      end
    end
    again = call_plugin(fn, nout, good);
    check_bits(again{1}, reference{1}, '%s after the accepted scales', name);
  end
end

% Class, size, storage and, for a small numeric value, the value itself.
function text = describe(x)
  text = sprintf('%s %s', class(x), mat2str(size(x)));
  if issparse(x)
    text = [text ' sparse'];
  end
  if (isnumeric(x) || islogical(x)) && numel(x) <= 2
    text = [text ' ' num2str(full(x))];
  end
end
