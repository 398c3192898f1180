% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function plugins_fpmode(ctx)
% Every plug-in gives the bits of the IEEE default mode when Octave's thread
% rounds upward and, on x86, flushes subnormals to zero and reads them as
% zero, as a host or a library it loaded can leave it; and the caller's mode
% is back after the call, served or refused. The mode is set and read by a
% small probe plug-in (fp_mode_probe.cpp) compiled here. Every compiled entry
% point is held so: the native entry points Octave loads, the MEX files
% beside them, and the compiled chains of the cascades of both kinds.
  probe = fullfile(ctx.scratch, 'dyfpmode.mex');
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  [output, status] = mkoctfile('--mex', '-DDY_HOST_MEX_H', ['-I' root], ...
                               fullfile(root, 'tests', 'octave', 'fp_mode_probe.cpp'), '-o', probe);
  if ~check_true(status == 0, 'the probe plug-in does not build: %s', output)
    return;
  end
  addpath(ctx.scratch);
  restore = onCleanup(@() dyfpmode(0));

  % Every other sample subnormal.
  x = sample_matrix(1, 40, 81, 'finite');
  x(1:2:end) = 4.9e-324 * (1:20);
  X = sample_matrix(12, 16, 82, 'finite');
  X(1:2:end) = -4.9e-324 * (1:96);
  calls = {
    % name     outputs  inputs
    'dyfwd1',  2,       {x, 2}
    'dyfwd2',  3,       {X, 1}
    'dyinv2',  1,       {X, fliplr(X), flipud(X), 2}
    'dyinv1',  1,       {x, fliplr(x), 3}
    'dyrec1',  1,       {x, fliplr(x), 3}
    'dyrec2',  1,       {X, fliplr(X), flipud(X), 2}
    'dyfwd3',  4,       {cat(3, X, -X, fliplr(X)), 1}
    'dyrec3',  1,       {cat(3, X, -X), cat(3, -X, X), cat(3, X, X), cat(3, X, flipud(X)), 2}
  };
  check_rows(ctx, calls(:, 1), 'plugins_fpmode');

  dyfpmode(1);
  hostile = dyfpmode();
  flushes = 4.9e-324 * 1;  % Octave's own arithmetic in that mode
  dyfpmode(0);
  check_true(isequal(hostile, [1 1 1]) || isequal(hostile, [1 0 0]), 'the probe sets [%s]', num2str(hostile));
  if hostile(3)
    check_true(flushes == 0, 'the probe does not make Octave read subnormals as zero');
  end

  checkCalls(calls, hostile, 'native');
  mexDir = fullfile(ctx.scratch, 'fpmode_mex');
  mkdir(mexDir);
  for k = 1:size(calls, 1)
    copyfile(fullfile(ctx.toolbox, [calls{k, 1} '.mex']), mexDir);
  end
  inFolder(mexDir, calls(:, 1), @() checkCalls(calls, hostile, 'MEX'));

  % The cascades through their compiled chains, the inverses by both
  % methods; refused by the M-file (a count of scales that is not whole, a
  % method it does not know).
  [L, H, V] = dycascade2(X, 3);
  [l, d] = dycascade1(x, 3);
  W = cat(3, X, -X, fliplr(X));
  [L3, P1, P2, P3] = dycascade3(W, 2);
  cascades = {
    'dycascade2',   3,  {X, 3},        {X, 1.5}
    'dycascade1',   2,  {x, 3},        {x, 1.5}
    'dyicascade2',  1,  {L, H, V},     {L, H, V, 'Method', 'none'}
    'dyicascade2',  1,  {L, H, V, 'Method', 'published'},     {L, H, V, 'Method', 'none'}
    'dyicascade1',  1,  {l, d},        {l, d, 'Method', 'none'}
    'dyicascade1',  1,  {l, d, 'Method', 'published'},        {l, d, 'Method', 'none'}
    'dycascade3',   4,  {W, 2},        {W, 1.5}
    'dyicascade3',  1,  {L3, P1, P2, P3}, {L3, P1, P2}
  };
  checkCalls(cascades, hostile, 'native chain');
  mexChains = fullfile(ctx.scratch, 'fpmode_mex_chains');
  mkdir(fullfile(mexChains, 'private'));
  copyfile(fullfile(ctx.toolbox, 'dy*cascade*.m'), mexChains);
  copyfile(fullfile(ctx.toolbox, 'private', '*.m'), fullfile(mexChains, 'private'));
  copyfile(fullfile(ctx.toolbox, 'private', '*.mex'), fullfile(mexChains, 'private'));
  inFolder(mexChains, cascades(:, 1), @() checkCalls(cascades, hostile, 'MEX chain'));
end

% Each call in the default mode, then served and refused in the hostile one:
% the same bits, and the hostile mode back afterwards. A row's fourth
% column, if any, is the refused call's inputs; else SCALE is NaN.
function checkCalls(calls, hostile, kind)
  for k = 1:size(calls, 1)
    [name, nout, args] = calls{k, 1:3};
    fn = str2func(name);
    want = call_plugin(fn, nout, args);
    if size(calls, 2) >= 4
      bad = calls{k, 4};
    else
      bad = args;
      bad{end} = NaN;
    end
    dyfpmode(1);
    got = call_plugin(fn, nout, args);
    afterServed = dyfpmode();
    try
      call_plugin(fn, nout, bad);
      refused = false;
    catch
      refused = true;
    end
    afterRefused = dyfpmode();
    dyfpmode(0);
    for o = 1:nout
      check_bits(got{o}, want{o}, '%s (%s) output %d in the hostile mode', name, kind, o);
    end
    check_true(isequal(afterServed, hostile), '%s (%s) leaves the mode [%s], want [%s]', name, kind, ...
               num2str(afterServed), num2str(hostile));
    check_true(refused && isequal(afterRefused, hostile), '%s (%s) refusing leaves the mode [%s]', name, kind, ...
               num2str(afterRefused));
  end
end

% fn() with folder ahead on the path, the functions names found there.
function inFolder(folder, names, fn)
  addpath(folder, '-begin');
  clear(names{:});
  restore = onCleanup(@() leaveFolder(folder, names));
  for k = 1:numel(names)
    check_true(strncmp(which(names{k}), folder, numel(folder)), '%s resolves to "%s"', names{k}, which(names{k}));
  end
  fn();
end

function leaveFolder(folder, names)
  rmpath(folder);
  clear(names{:});
end
