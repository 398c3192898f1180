% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_cascades(ctx)
% The cascades as a user calls them, each of which runs every scale in one
% compiled call (private/cascade_*), against the loops of one-scale plug-in
% calls they replaced (cascade_loops/, run with the toolbox's private M-files
% beside them): every output of the same class and size and the same bits,
% or the same message and identifier, for a table of inputs, counts of
% scales and counts of outputs. Run twice: with the native chains that
% Octave loads from the toolbox, and with the MEX chains alone, as MATLAB
% runs them. Octave puts a MEX file's own name before its messages, so a
% refusal of a MEX chain reads "cascade_dyinv2: ..." where the native chain
% and the loop say "dyinv2: ...", the rest alike. The inverses are held so
% for each of their methods: the exact one (dyrec1, dyrec2), the published
% one (dyinv1, dyinv2) and the least-squares fit started from the exact one.
  here = fileparts(mfilename('fullpath'));
  chains = {'cascade_dyfwd1', 'cascade_dyfwd2', 'cascade_dyinv1', 'cascade_dyinv2'};
  cascades = {'dycascade1', 'dycascade2', 'dyicascade1', 'dyicascade2'};
  for k = 1:numel(chains)
    native = fullfile(ctx.toolbox, 'private', [chains{k} '.oct']);
    check_true(exist(native, 'file') == 3, '%s is missing: the cascades would run without their native chain', native);
  end
  cases = buildCases();

  fromNative = answers(cases);
  % The MEX chains alone, in a toolbox of their own.
  mexToolbox = fullfile(ctx.scratch, 'mex_chains');
  copyToolbox(ctx.toolbox, mexToolbox, '*.mex');
  fromMex = withFolder(mexToolbox, cascades, @() answers(cases));
  % The loops, on the plug-ins the suite loads.
  loops = fullfile(ctx.scratch, 'cascade_loops');
  copyToolbox(ctx.toolbox, loops, 'solve_*');  % the 'lsq' fit is compiled in both
  for k = 1:numel(cascades)
    copyfile(fullfile(here, 'cascade_loops', [cascades{k} '.m']), loops, 'f');
  end
  fromLoops = withFolder(loops, cascades, @() answers(cases));

  for k = 1:numel(cases)
    compare(fromNative{k}, fromLoops{k}, '', sprintf('native chain: %s', cases{k}.what));
    compare(fromMex{k}, fromLoops{k}, cases{k}.chain, sprintf('MEX chain: %s', cases{k}.what));
  end
end

% A toolbox folder of M-files, its private M-files and, of the compiled
% chains, the files that match pattern ('' for none).
function copyToolbox(toolbox, folder, pattern)
  mkdir(folder);
  mkdir(fullfile(folder, 'private'));
  copyfile(fullfile(toolbox, 'dy*cascade*.m'), folder, 'f');
  copyfile(fullfile(toolbox, 'private', '*.m'), fullfile(folder, 'private'), 'f');
  if ~isempty(pattern)
    copyfile(fullfile(toolbox, 'private', pattern), fullfile(folder, 'private'), 'f');
  end
end

% fn() with folder ahead of the toolbox on the path, the cascades found there.
function result = withFolder(folder, cascades, fn)
  addpath(folder, '-begin');
  clear(cascades{:});
  restore = onCleanup(@() restorePath(folder, cascades));
  for k = 1:numel(cascades)
    check_true(strcmp(which(cascades{k}), fullfile(folder, [cascades{k} '.m'])), '%s resolves to "%s"', ...
               cascades{k}, which(cascades{k}));
  end
  result = fn();
end

function restorePath(folder, cascades)
  rmpath(folder);
  clear(cascades{:});
end

function cases = buildCases()
  rand('state', 11);
  X = rand(37, 29) * 200 - 100;
  withInf = X;
  withInf(5, 6) = Inf;
  withInf(30, 2) = NaN;
  colour = uint8(255 * rand(20, 17, 3));
  colourNaN = rand(20, 17, 3);
  colourNaN(3, 4, 2) = NaN;
  x = cumsum(rand(1, 300) - 0.5);
  xInf = x;
  xInf(8) = Inf;
  matrices = {X, withInf, X(1:7, :), X(:, 1), X(1, :), zeros(0, 0), zeros(0, 4), zeros(4, 0), single(X), ...
              uint8(X + 100), int16(X), X > 0, colour, colourNaN, single(colourNaN), ...
              complex(X, X), sparse(X), int32(X), ones(3, 3, 2), ones(3, 3, 3, 2), 'abc'};
  signals = {x, x.', xInf, xInf.', x(1:5), 3, zeros(1, 0), zeros(0, 1), zeros(0, 0), single(x), single(x.'), ...
             uint8(x + 10), int16(x * 100).', x > 0, complex(x, x), sparse(x), int8(x), ones(3, 4), ones(1, 3, 2)};
  counts = {0, 1, 2, 5, int8(3), single(2), 31, 32, 2.5, -1, [1 2]};

  cases = {};
  for m = 1:numel(matrices)
    for c = 1:numel(counts)
      for nout = 0:4
        cases{end + 1} = makeCase(@dycascade2, 'cascade_dyfwd2', nout, {matrices{m}, counts{c}}, ...
                                  sprintf('dycascade2(%s, %s), %d outputs', describe(matrices{m}), ...
                                          describe(counts{c}), nout)); %#ok<AGROW>
      end
    end
  end
  for s = 1:numel(signals)
    for c = 1:numel(counts)
      for nout = 0:3
        cases{end + 1} = makeCase(@dycascade1, 'cascade_dyfwd1', nout, {signals{s}, counts{c}}, ...
                                  sprintf('dycascade1(%s, %s), %d outputs', describe(signals{s}), ...
                                          describe(counts{c}), nout)); %#ok<AGROW>
      end
    end
  end

  % The inverses, on the loops' own outputs (the same as the chains', as
  % the forward cases check) and on planes of other kinds.
  [L2, H2, V2] = loopForward2(X, 5);
  [L1, D1] = loopForward1(x, 5);
  [Lc, Hc, Vc] = dycascade2(colourNaN, 3);
  planes = {
    {L2, H2, V2}, {L2, H2(:, :, 1:2), V2(:, :, 1:2)}, {withInf, H2, V2}, {complex(L2, 1), H2, complex(V2, V2)}, ...
    {L2, single(H2), V2}, {single(L2), H2, V2}, {L2, H2, int32(V2)}, {L2, H2(:, :, 1), V2(:, :, 1)}, ...
    {L2, H2(:, :, 1:2), V2}, {sparse(L2), H2(:, :, 1), V2(:, :, 1)}, {L2, sparse(H2(:, :, 1)), V2(:, :, 1)}, ...
    {X, zeros(37, 29, 0), zeros(37, 29, 0)}, {single(X), zeros(37, 29, 0), zeros(37, 29, 0)}, ...
    {X, zeros(37, 29, 32), zeros(37, 29, 32)}, {X, zeros(37, 29, 31), zeros(37, 29, 31)}, ...
    {zeros(0, 3), zeros(0, 3, 2), zeros(0, 3, 2)}, {L2, ones(37, 29, 2, 2), ones(37, 29, 2, 2)}, {L2, H2}, ...
    {Lc, Hc, Vc}, {single(Lc), Hc, Vc}, {Lc, Hc(:, :, 1:6), Vc(:, :, 1:6)}, {Lc, Hc(:, :, :, 1:2), Vc(:, :, :, 1:2)}
  };
  methods = {{}, {'Method', 'published'}, {'Method', 'exact'}, {'method', 'PUBLISHED'}, {'Method', 'none'}};
  for p = 1:numel(planes)
    for m = 1:numel(methods)
      for nout = 0:2
        cases{end + 1} = makeCase(@dyicascade2, 'cascade_dyinv2', nout, [planes{p}, methods{m}], ...
                                  sprintf('dyicascade2 of planes %d, %s, %d outputs', p, ...
                                          strjoin(methods{m}, ' '), nout)); %#ok<AGROW>
      end
    end
  end
  % The fit, started from the exact chain, on two of them.
  for p = [1 3]
    cases{end + 1} = makeCase(@dyicascade2, 'cascade_dyinv2', 2, [planes{p}, {'Method', 'lsq'}], ...
                              sprintf('dyicascade2 of planes %d, lsq', p)); %#ok<AGROW>
  end
  rows = {
    {L1, D1}, {L1, D1(1:2, :)}, {complex(L1, L1), D1}, {L1, complex(D1, D1)}, {L1, single(D1)}, {int8(L1), D1}, ...
    {L1, sparse(D1)}, {sparse(L1), D1}, {L1, [D1(1:end - 1, :); Inf * D1(end, :)]}, {x, zeros(0, 300)}, ...
    {x, zeros(32, 300)}, {x, zeros(31, 300)}, {zeros(1, 0), zeros(3, 0)}, {x.', D1}, {L1, D1(:, 1:10)}, {L1}, ...
    {L1.', D1.'}, {single(L1), D1}, {uint8(L1 + 50), D1}
  };
  for p = 1:numel(rows)
    for m = 1:numel(methods)
      for nout = 0:2
        cases{end + 1} = makeCase(@dyicascade1, 'cascade_dyinv1', nout, [rows{p}, methods{m}], ...
                                  sprintf('dyicascade1 of rows %d, %s, %d outputs', p, strjoin(methods{m}, ' '), ...
                                          nout)); %#ok<AGROW>
      end
    end
  end
  for p = [1 9]
    cases{end + 1} = makeCase(@dyicascade1, 'cascade_dyinv1', 2, [rows{p}, {'Method', 'lsq'}], ...
                              sprintf('dyicascade1 of rows %d, lsq', p)); %#ok<AGROW>
  end
end

% A case names its cascade: a handle made here would keep the function that
% the path gave first, whichever folder comes first later.
function c = makeCase(fn, chain, nout, args, what)
  c = struct('name', func2str(fn), 'chain', chain, 'nout', nout, 'what', what);
  c.args = args;
end

function results = answers(cases)
  results = cell(size(cases));
  for k = 1:numel(cases)
    c = cases{k};
    try
      results{k} = {true, call_plugin(str2func(c.name), c.nout, c.args)};
    catch err
      results{k} = {false, err.message, err.identifier};
    end
  end
end

function compare(got, want, chain, what)
  if ~check_true(got{1} == want{1}, '%s: %s', what, ifelse(got{1}, 'served, the loop fails', ...
                                                            'fails, the loop serves'))
    if ~got{1}
      check_true(false, '%s: the refusal is "%s" (%s)', what, got{2}, got{3});
    end
    return;
  end
  if ~got{1}
    message = got{2};
    if ~isempty(chain) && strncmp(message, [chain ': '], numel(chain) + 2)
      message = [regexprep(chain, '^cascade_', '') message(numel(chain) + 1:end)];
    end
    check_true(strcmp(message, want{2}) && strcmp(got{3}, want{3}), '%s: "%s" (%s), the loop "%s" (%s)', what, ...
               got{2}, got{3}, want{2}, want{3});
    return;
  end
  for k = 1:numel(want{2})
    a = got{2}{k};
    b = want{2}{k};
    if isa(b, 'double') && isreal(b)
      check_bits(a, b, '%s, output %d', what, k);
    elseif isa(b, 'single') && isreal(b)
      check_true(isa(a, 'single') && isequal(size(a), size(b)) && ...
                 isequal(typecast(a(:), 'uint32'), typecast(b(:), 'uint32')), '%s, output %d: other single bits', ...
                 what, k);
    else
      check_true(isequal(class(a), class(b)) && isequal(size(a), size(b)) && isequaln(a, b), '%s, output %d', what, k);
    end
  end
end

% The chains of plug-in calls on double data, for the inverses' inputs.
function [L, H, V] = loopForward2(X, J)
  L = X;
  H = zeros([size(X), J]);
  V = H;
  for j = 0:J-1
    [L, H(:, :, j+1), V(:, :, j+1)] = dyfwd2(L, j);
  end
end

function [L, D] = loopForward1(x, J)
  L = x;
  D = zeros(J, numel(x));
  for j = 0:J-1
    [L, D(j+1, :)] = dyfwd1(L, j);
  end
end

function text = describe(x)
  text = sprintf('%s %s', class(x), mat2str(size(x)));
  if isscalar(x) && isnumeric(x)
    text = sprintf('%s %g', class(x), double(x));
  end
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
