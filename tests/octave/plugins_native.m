% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_native(ctx)
% Each native entry point (NAME.oct, which Octave loads ahead of NAME.mex in
% the same folder) answers every call as the MEX plug-in of the same name
% does: the same outputs bit for bit, or the same message and identifier,
% for every count of outputs and a table of inputs; and `help NAME` prints
% the help M-file's text. The MEX plug-in is called from a folder of its own.
  mexDir = fullfile(ctx.scratch, 'mex_only');
  mkdir(mexDir);
  X = reshape(sin(1:48) * 40, 6, 8);
  X(2, 3) = -0;
  Y = X;
  Y(4, 5) = Inf;
  Y(1, 2) = NaN;
  x = X(2, :);
  % Inputs of every kind the checks tell apart, as Octave hands them over:
  % ranges, diagonal and complex matrices, integer and single scales.
  arrays = {X, Y, 1:7, eye(5), complex(X, -X), zeros(0, 5), zeros(5, 0), zeros(0, 0), 7, ...
            single(X), int32(X), true(3), 'abc', {X}, struct('x', X), sparse(X), ones(3, 3, 2)};
  scales = {0, 2, -1.5, 30.9, -Inf, int8(2), single(1.9), 3:3, NaN, 31, [1 2], [], 'a', true, ...
            complex(1, 1), sparse(1)};
  plugins = {
    % name     outputs  builds its inputs from an array A and a scale S
    'dyfwd1',  2,       @(A, S) {A, S}
    'dyfwd2',  3,       @(A, S) {A, S}
    'dyinv2',  1,       @(A, S) {A, A, A, S}
    'dyinv1',  1,       @(A, S) {A, A, S}
    'dyrec2',  1,       @(A, S) {A, A, A, S}
    'dyrec1',  1,       @(A, S) {A, A, S}
  };
  for p = 1:size(plugins, 1)
    [name, nout, inputs] = plugins{p, :};
    cases = {};
    for a = 1:numel(arrays)
      cases{end + 1} = inputs(arrays{a}, 1); %#ok<AGROW>
    end
    for s = 1:numel(scales)
      cases{end + 1} = inputs(X, scales{s}); %#ok<AGROW>
    end
    cases{end + 1} = inputs(x, 3);
    good = inputs(X, 1);
    cases{end + 1} = good(1:end - 1);
    cases{end + 1} = [good, {1}];
    cases{end + 1} = {};
    if any(strcmp(name, {'dyinv2', 'dyinv1', 'dyrec2', 'dyrec1'}))
      wrong = good;
      wrong{2} = X(:, 1:end - 1);
      cases{end + 1} = wrong;
      wrong = good;
      wrong{1} = single(X);
      wrong{2} = int8(X);
      cases{end + 1} = wrong;
    end

    compareEntryPoints(ctx, mexDir, name, cases, unique([0, 1, nout - 1, nout, nout + 1]));
  end

  % The tile plug-ins: the window calls and the data calls, served and refused.
  [L, H, V] = dycascade2(Y, 2);
  t = [2 5 3 6];
  tiles = {
    'dytile2', {{2, t, [6 8]}, {2, t, [6 8], 1}, {2.5, t, [6 8]}, {2, [5 2 3 6], [6 8]}, {2, t, [6 8.5]}, ...
                {X, 2, t, [6 8], [1 1]}, {Y, 2, t, [6 8], [1 1]}, {X(2:end, 2:end), 2, t, [6 8], [2 2]}, ...
                {X(3:end, :), 2, t, [6 8], [3 1]}, {single(X), 2, t, [6 8], [1 1]}, {X, 32, t, [6 8], [1 1]}, ...
                {complex(X, 1), 0, t, [6 8], [1 1]}, {X, 2, t, [6 8], [1 1; 1 1]}, {X, 2, t, [6 8]}, {}}, 0:5
    'dyitile2', {{2, t, [6 8]}, {2, t, [7 8]}, {L, H, V, t, [6 8], [1 1]}, {L, H(:, :, 1), V, t, [6 8], [1 1]}, ...
                 {L, H, V(:, 1:end - 1, :), t, [6 8], [1 1]}, {L, single(H), V, t, [6 8], [1 1]}, ...
                 {L(2:end, :), H(2:end, :, :), V(2:end, :, :), t, [6 8], [2 1]}, {L, H, V, t, [6 8], [0 1]}, ...
                 {complex(L, L), H, V, t, [6 8], [1 1]}, {L, H, V, t, [6 8]}, {}}, 0:2
    'dyedgemap2', edgeCases(), 0:8
  };
  % The exact inverse over a tile takes the arguments of dyitile2, over a
  % window of its own.
  tiles(end + 1, :) = {'dyrectile2', tiles{2, 2}, 0:2};
  w = dyrectile2(2, t, [6 8]);
  tiles{end, 2}{end + 1} = {L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :), V(w(1):w(2), w(3):w(4), :), t, ...
                            [6 8], w([1 3])};
  check_rows(ctx, [plugins(:, 1); tiles(:, 1)], 'plugins_native');
  for p = 1:size(tiles, 1)
    [name, cases, counts] = tiles{p, :};
    compareEntryPoints(ctx, mexDir, name, cases, counts);
  end
end

% The edge map's calls: a disc with noise, served with and without a mask of
% missing pixels, and each argument refused in turn.
function cases = edgeCases()
  [r, c] = ndgrid(1:40, 1:44);
  X = double(hypot(r - 20, c - 22) < 11) + 0.05 * sin(r .* c);
  mask = double(r > 30 & c < 10);
  settings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
                    'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
  good = {X, [], 0:2, [1 0.5 0.25], settings};
  cases = {good, {X, mask, 0:2, [1 0.5 0.25], settings}, ...
           {X, [], 0:2, [1 0.5 0.25], setfield(settings, 'NoiseLevel', 0.2)}};
  bad = {{1, single(X)}, {1, [X(1, 1) NaN; 1 1]}, {2, mask(1:end - 1, :)}, {3, [2 1]}, {3, 0:5}, {3, 0.5}, ...
         {4, [1 0.5]}, {4, [1 NaN 1]}, {5, rmfield(settings, 'Radius')}, {5, setfield(settings, 'Radius', 0)}, ...
         {5, setfield(settings, 'Radios', 2)}, {5, [3 6 4.5 0.1 -1 2 pi / 4 5 0]}, {5, 'x'}};
  for k = 1:numel(bad)
    args = good;
    args{bad{k}{1}} = bad{k}{2};
    cases{end + 1} = args; %#ok<AGROW>
  end
  cases{end + 1} = good(1:4);
  cases{end + 1} = {};
end

% Every case through the native entry point Octave loads, then through the
% MEX plug-in alone: the same answers; and help NAME prints the M-file's text.
function compareEntryPoints(ctx, mexDir, name, cases, counts)
  native = fullfile(ctx.toolbox, [name '.oct']);
  if ~check_true(strcmp(which(name), native), '%s resolves to "%s", want its native entry point', name, which(name))
    return;
  end
  copyfile(fullfile(ctx.toolbox, [name '.mex']), mexDir);
  fromNative = answers(name, cases, counts);
  addpath(mexDir, '-begin');
  clear(name);
  check_true(strcmp(which(name), fullfile(mexDir, [name '.mex'])), '%s: the MEX plug-in is not loaded', name);
  fromMex = answers(name, cases, counts);
  rmpath(mexDir);
  clear(name);
  delete(fullfile(mexDir, [name '.mex']));
  for k = 1:numel(fromMex)
    compare(fromNative{k}, fromMex{k}, sprintf('%s, case %d', name, k));
  end

  [text, format] = get_help_text(name);
  [want, wantFormat] = get_help_text_from_file(fullfile(ctx.toolbox, [name '.m']));
  check_true(strcmp(text, want) && strcmp(format, wantFormat), '%s: the native help text differs from %s.m', name, ...
             name);
end

% The outputs of every case at every count of outputs, or the error.
function results = answers(name, cases, counts)
  fn = str2func(name);
  results = {};
  for c = 1:numel(cases)
    for nout = counts
      try
        results{end + 1} = {true, call_plugin(fn, nout, cases{c})}; %#ok<AGROW>
      catch err
        results{end + 1} = {false, err.message, err.identifier}; %#ok<AGROW>
      end
    end
  end
end

function compare(native, mex, what)
  if ~check_true(native{1} == mex{1}, '%s: one entry point fails where the other serves', what)
    return;
  end
  if ~native{1}
    check_true(strcmp(native{2}, mex{2}) && strcmp(native{3}, mex{3}), ...
               '%s: "%s" (%s), the MEX plug-in "%s" (%s)', what, native{2}, native{3}, mex{2}, mex{3});
    return;
  end
  for k = 1:numel(mex{2})
    got = mex{2}{k};
    want = native{2}{k};
    % a MEX host makes matrices only: pages stand side by side
    if ndims(want) == 3 && isequal(size(got), [size(want, 1), size(want, 2) * size(want, 3)])
      got = reshape(got, size(want));
    end
    check_bits(want, got, '%s, output %d', what, k);
  end
end
