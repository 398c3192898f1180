% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_solve()
% The compiled conjugate gradients (private/solve_*) against the M-file
% route they replace (private dy_cgls over the M-file operators, and
% dy_frommaxima_reference1/2): the same iteration counts, the reports and the
% results equal to rounding (their sums run in another order), for each
% start, a tolerance that stops early and a cap on the iterations; the rows'
% refusals name their arguments.
  privateFolder = fullfile(fileparts(which('dyicascade2')), 'private');
  assert(~isempty(dir(fullfile(privateFolder, 'solve_dyfrommaxima2.*'))), 'the solvers are not built in %s', ...
         privateFolder);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  rand('state', 11);
  randn('state', 11);

  % dyfrommaxima1/2: {label, maxima, options}
  X = peaks(72) + 0.1 * randn(72);
  X(:, 1:3) = 0;  % a flat border
  x = [zeros(1, 70), ones(1, 60), linspace(1, -1, 97)] + 0.01 * randn(1, 227);
  R2 = dymaxima2(X, 3);
  R1 = dymaxima1(x, 5);
  R1c = dymaxima1(single(x.'), 4);
  maxima = {
    'image, shift', R2, {'Iterations', 15}
    'image, inverse', R2, {'Iterations', 15, 'Start', 'inverse'}
    'image, maxima', R2, {'Iterations', 15, 'Start', 'maxima'}
    'image, tolerance', R2, {'Iterations', 500, 'Tolerance', 3e-3}
    'image, no iterations', R2, {'Iterations', 0, 'Start', 'maxima'}
    'signal, shift', R1, {'Iterations', 20}
    'signal, inverse', R1, {'Iterations', 20, 'Start', 'inverse'}
    'signal, maxima', R1, {'Iterations', 20, 'Start', 'maxima'}
    'signal, tolerance', R1, {'Iterations', 500, 'Tolerance', 2e-3}
    'single column', R1c, {'Iterations', 10}
  };
  for k = 1:rows(maxima)
    [label, R, args] = maxima{k, :};
    if isfield(R, 'index')
      [Y, info] = dyfrommaxima2(R, args{:});
      [want, wantInfo] = dy_frommaxima_reference2(R, dy_maxima_options('dyfrommaxima2', R, args, 30));
    else
      [Y, info] = dyfrommaxima1(R, args{:});
      [want, wantInfo] = dy_frommaxima_reference1(R, dy_maxima_options('dyfrommaxima1', R, args, 50));
    end
    agree(label, Y, info, want, wantInfo);
    printf('  %s: %d iterations\n', label, info.Iterations);
  end

  % dyicascade1/2 'lsq': modified coefficients, {label, planes, options}
  [L, H, V] = dycascade2(rand(45, 38), 3);
  H(:, :, 1) = 0;
  V(10:20, :, 2) = 1;
  [l, d] = dycascade1(rand(1, 130), 4);
  d(2, :) = 0;
  fits = {
    'image, tolerance', {L, H, V}, {'Tolerance', 1e-9}
    'image, capped', {L, H, V}, {'MaxIterations', 3}
    'signal, tolerance', {l, d}, {'Tolerance', 1e-9}
    'signal, capped', {l, d}, {'MaxIterations', 2}
  };
  for k = 1:rows(fits)
    [label, planes, args] = fits{k, :};
    options = dy_inverse_options('dyicascade2', [{'Method', 'lsq'}, args]);
    if numel(planes) == 3
      [Y, info] = dyicascade2(planes{:}, 'Method', 'lsq', args{:});
      [want, wantInfo] = dy_cgls(@(Z) dy_forward_cascade2(Z, 3), @dy_cascade_adjoint2, planes, dyicascade2(planes{:}), ...
                                 options.Tolerance, options.MaxIterations);
    else
      [Y, info] = dyicascade1(planes{:}, 'Method', 'lsq', args{:});
      [want, wantInfo] = dy_cgls(@(z) dy_forward_cascade1(z, 4), @dy_cascade_adjoint1, planes, dyicascade1(planes{:}), ...
                                 options.Tolerance, options.MaxIterations);
    end
    assert(strcmp(info.Method, 'lsq'), '%s: Method', label);
    agree(label, Y, rmfield(info, 'Method'), want, wantInfo);
  end

  % The rows refuse what their callers never give them, naming it.
  image = rand(8);
  refusals = {
    @() solve_dyicascade2(image, image, rand(8, 8, 2), rand(8, 8, 1), 0, 3, 1), 'dyicascade2:badInput', ...
        '[X0 LOWPASS HOR_DETAIL VER_DETAIL]'
    @() solve_dyicascade1(1:8, 1:8, rand(2, 8), 0, 2.5, 1), 'dyicascade1:badInput', 'WANTINFO]'
    @() solve_dyfrommaxima2(image, [1; 70], [1 1], [1; 1], [1; 1], 0, 0, 3, 1), 'dyfrommaxima2:badMaxima', '[INDEX]'
    @() solve_dyfrommaxima2(image, 1, [1 1], 1, 1, 0, 0, 3, 1), 'dyfrommaxima2:badMaxima', '[INDEX HOR VER COUNTS START]'
    @() solve_dyfrommaxima1(1:8, 2.25, 1, 1, 0, 0, 3, 1), 'dyfrommaxima1:badMaxima', '[POSITION]'
    @() solve_dyfrommaxima1(1:8, 1.5, 1, 1, 3, 0, 3, 1), 'dyfrommaxima1:badMaxima', '[POSITION DETAIL COUNTS START]'
  };
  for k = 1:rows(refusals)
    try
      refusals{k, 1}();
      error('test_solve:served', 'refusal %d was served', k);
    catch err
      assert(strcmp(err.identifier, refusals{k, 2}) && ~isempty(strfind(err.message, refusals{k, 3})), ...
             'refusal %d: "%s" (%s)', k, err.message, err.identifier);
    end
  end
  printf('test_solve: %d rebuilds, %d fits and %d refusals as the M-file route\n', rows(maxima), rows(fits), ...
         rows(refusals));
end

function agree(label, Y, info, want, wantInfo)
  assert(strcmp(class(Y), class(want)) && isequal(size(Y), size(want)), '%s: class or size', label);
  scale = max(norm(double(want(:))), realmin);
  % The two routes' sums differ in their last bits, and conjugate gradients
  % carry such differences on, growing with the iterations where the system
  % is ill conditioned (the noisy signal here: 1e-16 after 10 steps, 1e-13
  % after 20, 7e-7 after 40), so the cases stop at about 20; a wrong
  % transpose or step would be off by far more from the first.
  tol = ifelse(isa(want, 'single'), 1e-6, 1e-10);
  assert(norm(double(Y(:)) - double(want(:))) <= tol * scale, '%s: relative error %g', label, ...
         norm(double(Y(:)) - double(want(:))) / scale);
  assert(info.Iterations == wantInfo.Iterations, '%s: %d iterations, the M-file route %d', label, info.Iterations, ...
         wantInfo.Iterations);
  for f = {'RelativeResidual', 'RelativeDistance'}
    assert(abs(info.(f{1}) - wantInfo.(f{1})) <= 1e-8 * abs(wantInfo.(f{1})) + 1e-14, '%s: %s %g, the M-file route %g', ...
           label, f{1}, info.(f{1}), wantInfo.(f{1}));
  end
end
