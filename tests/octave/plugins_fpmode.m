function plugins_fpmode(ctx)
% Every plug-in gives the bits of the IEEE default mode when Octave's thread
% rounds upward and, on x86, flushes subnormals to zero and reads them as
% zero, as a host or a library it loaded can leave it; and the caller's mode
% is back after the call, served or refused. The mode is set and read by a
% small probe plug-in (fp_mode_probe.cpp) compiled here.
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

  for k = 1:size(calls, 1)
    [name, nout, args] = calls{k, :};
    fn = str2func(name);
    want = call_plugin(fn, nout, args);
    bad = args;
    bad{end} = NaN;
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
      check_bits(got{o}, want{o}, '%s output %d in the hostile mode', name, o);
    end
    check_true(isequal(afterServed, hostile), '%s leaves the mode [%s], want [%s]', name, num2str(afterServed), ...
               num2str(hostile));
    check_true(refused && isequal(afterRefused, hostile), '%s refusing SCALE NaN leaves the mode [%s]', name, ...
               num2str(afterRefused));
  end
end
