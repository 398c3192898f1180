% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_denoise_lsq()
% The 'lsq' method of dydenoise1 and dydenoise2, compiled into their chains
% (denoise_dydenoise1/2 with Iterations in SETTINGS): the conjugate
% gradients after the exact inverse hold the M-file route they replace
% (private dy_denoise_reference1/2 over dy_cgls and dy_cgls_scales2) to a
% relative 1e-12 (their sums are ordered apart, so the last bits may
% differ), with the same iteration count, the noise level to the bit, over
% a table of sizes, scale counts, SIGMA given, estimated and 0, and inputs
% far from unit size; the public functions reach the chain; the chains
% refuse an Iterations that their M-files never pass.
  privateFolder = fullfile(fileparts(which('dydenoise2')), 'private');
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  near = @(a, b, tolerance) isequal(size(a), size(b)) && isequal(class(a), class(b)) && ...
                            norm(double(a(:)) - double(b(:))) <= tolerance * max(norm(double(b(:))), realmin);
  close = @(a, b) near(a, b, 1e-12);

  randn('state', 31);
  rand('state', 31);
  [r, c] = ndgrid(0:63, 0:79);
  textured = 0.5 * (hypot(r - 30, c - 40) < 20) + 0.2 * sin(c / 1.5) .* cos(r / 2) + 0.08 * randn(64, 80);
  images = {textured, textured(1, 1:40), textured(1:40, 1), textured(1:2, 1:3), textured(1:5, 1:4), ...
            1e300 * textured(1:40, 1:40), 1e-310 * textured(1:30, 1:30), 3 * ones(16)};
  t = linspace(0, 1, 1025);
  chirp = (t > 0.3) - 0.5 * (t > 0.7) + 0.3 * sin(40 * pi * t .^ 2) + 0.1 * randn(size(t));
  signals = {chirp, chirp(1:7), chirp(1:2), chirp(5), 1e-9 * chirp(1:300).', 1e305 * chirp(1:200), 2 * ones(1, 50)};
  %         args after X: SIGMA (in units of max |X|), then options
  settings = {{[], 'Method', 'lsq'}, {[], 'Method', 'lsq', 'Iterations', 2}, ...
              {0.05, 'Method', 'lsq', 'Iterations', 5, 'Scales', 3}, {[], 'Method', 'lsq', 'Iterations', 3, 'Scales', 1}, ...
              {0, 'Method', 'lsq', 'Iterations', 4}, {[], 'Method', 'lsq', 'Iterations', 20, 'Scales', 9, 'Window', 3}};
  % the relative tolerance of each: after many steps near convergence the
  % two orders of the sums drift further apart (2e-11 measured at 20 steps
  % on the 64 x 80 image with 9 scales, 4e-16 again at 40)
  tolerances = [1e-12, 1e-12, 1e-12, 1e-12, 1e-12, 1e-9];
  cases = [cellfun(@(X) {'dydenoise2', @dy_denoise_reference2, X, 5, 15}, images, 'UniformOutput', false), ...
           cellfun(@(x) {'dydenoise1', @dy_denoise_reference1, x, 6, 31}, signals, 'UniformOutput', false)];
  moved = false;
  for i = 1:numel(cases)
    [caller, route, X, largest, window] = cases{i}{:};
    for k = 1:numel(settings)
      args = settings{k};
      if ~isempty(args{1})
        args{1} = args{1} * max(abs(X(:)));   % SIGMA in the units of X
      end
      [Y, S] = feval(caller, X, args{:});
      [want, wantS] = denoise_route_reference(caller, route, X, args, largest, window);
      assert(near(Y, want, tolerances(k)) && isequal(S, wantS), '%s: case %d (%d x %d), settings %d: not the M-file route''s result', ...
             caller, i, rows(X), columns(X), k);
      moved = moved || ~isequal(Y, feval(caller, X, args{1}, args{4:end}));
    end
  end
  assert(moved, 'the conjugate gradients never moved the result from the exact inverse');

  % The chains themselves take Iterations (the M-files pass it): the same
  % result as the M-file route, and 0 gives the exact inverse to the bit.
  U = textured / max(abs(textured(:)));
  exact2 = struct('Scales', 4, 'Window', 15, 'SIGMA', 0.1, 'Model', 0);
  [Y, S] = denoise_dydenoise2(U, setfield(exact2, 'Iterations', 3));
  want = denoise_route_reference('dydenoise2', @dy_denoise_reference2, U, {0.1, 'Scales', 4, 'Method', 'lsq', 'Iterations', 3}, 5, 15);
  assert(close(Y, want) && S == 0.1, 'denoise_dydenoise2 with Iterations 3');
  assert(isequal(denoise_dydenoise2(U, setfield(exact2, 'Iterations', 0)), denoise_dydenoise2(U, exact2)));
  u = chirp / max(abs(chirp));
  exact1 = struct('Scales', 5, 'Window', 31, 'SIGMA', []);
  y = denoise_dydenoise1(u, setfield(exact1, 'Iterations', 2));
  assert(close(y, denoise_route_reference('dydenoise1', @dy_denoise_reference1, u, {[], 'Scales', 5, 'Method', 'lsq', 'Iterations', 2}, 6, 31)));
  assert(isequal(denoise_dydenoise1(u, setfield(exact1, 'Iterations', 0)), denoise_dydenoise1(u, exact1)));

  % Refused: Iterations not a whole number >= 0, or with the Gaussian scale
  % mixture; dydenoise3's chain takes none.
  refusals = {
    @() denoise_dydenoise2(U, setfield(exact2, 'Iterations', -1)), 'dydenoise2:badInput'
    @() denoise_dydenoise2(U, setfield(exact2, 'Iterations', 1.5)), 'dydenoise2:badInput'
    @() denoise_dydenoise2(U, setfield(exact2, 'Iterations', Inf)), 'dydenoise2:badInput'
    @() denoise_dydenoise2(U, setfield(exact2, 'Iterations', [1 2])), 'dydenoise2:badInput'
    @() denoise_dydenoise2(U, setfield(setfield(exact2, 'Model', 1), 'Iterations', 1)), 'dydenoise2:badInput'
    @() denoise_dydenoise1(u, setfield(exact1, 'Iterations', NaN)), 'dydenoise1:badInput'
    @() denoise_dydenoise3(rand(8, 8, 8), setfield(exact1, 'Iterations', 1)), 'dydenoise3:badInput'
  };
  for k = 1:rows(refusals)
    try
      refusals{k, 1}();
      error('test_denoise_lsq:noRefusal', 'refusal %d: the call went through', k);
    catch err
      assert(strcmp(err.identifier, refusals{k, 2}) && ~isempty(strfind(err.message, '[SETTINGS]')), ...
             'refusal %d: %s (%s)', k, err.message, err.identifier);
    end
  end
end

