% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_denoise_chain()
% The compiled routes of dydenoise1 and dydenoise2 (the chains
% denoise_dydenoise1, denoise_dydenoise2) give the bits of the M-file route
% they replace (private dy_denoise_reference1/2 over the one-scale plug-ins,
% dyshrink and Octave's nth_element, median, norm and eig), Y and SIGMA, over a
% table of sizes (one row, one column, tiny, odd, beyond the window), scale
% counts, SIGMA given, estimated and 0, windows, and inputs far from unit
% size; and the chains refuse what their M-files never pass them.
  privateFolder = fullfile(fileparts(which('dydenoise2')), 'private');
  assert(~isempty(dir(fullfile(privateFolder, 'denoise_dydenoise2.*'))) && ...
         ~isempty(dir(fullfile(privateFolder, 'denoise_dydenoise1.*'))), 'the denoising chains are not built in %s', privateFolder);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  same = @(a, b) isequal(size(a), size(b)) && isequal(class(a), class(b)) && ...
                 isequal(typecast(double(a(:)), 'uint64'), typecast(double(b(:)), 'uint64'));

  % Images: blocks, a disc, texture and noise, at sizes that reach every
  % branch (a single row: no estimate; fewer than 100 patches: none from
  % the patches; wide enough for both estimates), and a scaled copy.
  randn('state', 29);
  rand('state', 29);
  image = @(M, N, s) kron(magic(max(M, N)), ones(4))(1:M, 1:N) / (16 * max(M, N)^2) + s * randn(M, N);
  [r, c] = ndgrid(0:95, 0:127);
  textured = 0.5 * (hypot(r - 40, c - 70) < 25) + 0.2 * sin(c / 1.5) .* cos(r / 2) + 0.08 * randn(96, 128);
  % fine texture over the whole image: the patches' estimate is the lower
  [r, c] = ndgrid(0:127, 0:159);
  fine = 0.3 * sin(2.1 * c + 1.3 * r) .* (1 + 0.5 * sin(r / 9)) + 0.05 * randn(128, 160);
  images = {fine, image(1, 40, 0.1), image(40, 1, 0.1), image(1, 1, 0), image(2, 3, 0.2), image(5, 4, 0.1), ...
            image(37, 53, 0.1), textured, 1e6 * textured(1:50, 1:70), 1e300 * textured(1:40, 1:40), ...
            1e-310 * textured(1:30, 1:30), 0.5 * ones(12), ones(16) * 3};
  %         args given to dydenoise2 after X
  settings = {{}, {[], 'Scales', 1}, {[], 'Scales', 2, 'Window', 1}, {0.05, 'Scales', 3}, ...
              {0, 'Window', 3}, {0.2, 'Scales', 7, 'Window', 31}, {[], 'Window', 201}, {[], 'Scales', 9}, ...
              {[], 'Method', 'lsq', 'Iterations', 0}};
  for i = 1:numel(images)
    X = images{i};
    for k = 1:numel(settings)
      args = settings{k};
      if ~isempty(args) && ~isempty(args{1})
        args{1} = args{1} * max(abs(X(:)));   % SIGMA in the units of X
      end
      [Y, S] = dydenoise2(X, args{:});
      [want, wantS] = denoise_route_reference('dydenoise2', @dy_denoise_reference2, X, args, 5, 15);
      assert(same(Y, want) && same(S, wantS), 'dydenoise2: case %d of %dx%d, settings %d: not the bits of the M-file route', ...
             i, rows(X), columns(X), k);
    end
  end
  % The estimate from the patches is the compiled route's own, to the bit.
  [U, k] = dy_unit_scale(fine);
  [~, S] = dydenoise2(fine);
  assert(same(S, dy_times_pow2(dy_patch_noise(U), k)), 'dydenoise2: the noise level is not the patches'' estimate');

  % Colour, channel by channel, and an integer class: the same bits too.
  RGB = cat(3, textured, textured .^ 2, 1 - textured);
  [Y, S] = dydenoise2(RGB);
  for ch = 1:3
    [want, wantS] = denoise_route_reference('dydenoise2', @dy_denoise_reference2, RGB(:, :, ch), {}, 5, 15);
    assert(same(Y(:, :, ch), want) && same(S(ch), wantS), 'dydenoise2: colour channel %d', ch);
  end
  U = uint8(200 * abs(textured));
  assert(isequal(dydenoise2(U), uint8(denoise_route_reference('dydenoise2', @dy_denoise_reference2, double(U), {}, 5, 15))));

  % Scale counts far beyond the image: the noise gains of the scales whose
  % responses would take gigabytes come from their autocorrelation, the same
  % in both routes (these calls once ran out of memory).
  for J = [22 30]
    X = textured(1:16, 1:16);
    [Y, S] = dydenoise2(X, [], 'Scales', J);
    [want, wantS] = denoise_route_reference('dydenoise2', @dy_denoise_reference2, X, {[], 'Scales', J}, 5, 15);
    assert(same(Y, want) && same(S, wantS), 'dydenoise2: Scales %d: not the bits of the M-file route', J);
    x = textured(1:64);
    [y, s] = dydenoise1(x, [], 'Scales', J);
    [want, wantS] = denoise_route_reference('dydenoise1', @dy_denoise_reference1, x, {[], 'Scales', J}, 6, 31);
    assert(same(y, want) && same(s, wantS), 'dydenoise1: Scales %d: not the bits of the M-file route', J);
  end

  % Signals: steps, a chirp and noise; one sample, two, odd lengths, and
  % windows and scale counts beyond the length.
  t = linspace(0, 1, 1025);
  chirp = (t > 0.3) - 0.5 * (t > 0.7) + 0.3 * sin(40 * pi * t .^ 2) + 0.1 * randn(size(t));
  signals = {chirp, chirp(1:7), chirp(1:2), chirp(5), 1e-9 * chirp(1:300).', cumsum(randn(1, 4096)), 2 * ones(1, 50), ...
             1e-315 * chirp(1:200), 1e305 * chirp(1:200), zeros(1, 20)};
  settings = {{}, {[], 'Scales', 1}, {[], 'Scales', 2, 'Window', 1}, {0.1, 'Scales', 4}, {0}, ...
              {[], 'Scales', 10, 'Window', 101}, {0.3, 'Window', 5}};
  for i = 1:numel(signals)
    x = signals{i};
    for k = 1:numel(settings)
      args = settings{k};
      if ~isempty(args) && ~isempty(args{1})
        args{1} = args{1} * max(abs(x(:)));
      end
      [y, S] = dydenoise1(x, args{:});
      [want, wantS] = denoise_route_reference('dydenoise1', @dy_denoise_reference1, x, args, 6, 31);
      assert(same(y, want) && same(S, wantS), 'dydenoise1: case %d of %d samples, settings %d: not the bits of the M-file route', ...
             i, numel(x), k);
    end
  end

  % A noise level that overflows in the gains is refused as the M-file
  % route refused it (by the shrinkage, in its words).
  for f = {{'dydenoise2', @dy_denoise_reference2, rand(16), 5, 15}, {'dydenoise1', @dy_denoise_reference1, rand(1, 40), 6, 31}}
    [caller, route, X, largest, window] = f{1}{:};
    got = refusal(@() feval(caller, X, 1e308));
    want = refusal(@() denoise_route_reference(caller, route, X, {1e308}, largest, window));
    assert(isequal(got, want) && strcmp(want{1}, 'dyshrink:badInput'), '%s: refused as %s, %s', caller, got{:});
  end

  % The chains' refusals: only their M-files call them, with checked
  % arguments; anything else is refused by name, nothing computed.
  good2 = struct('Scales', 2, 'Window', 3, 'SIGMA', []);
  good1 = struct('Scales', 2, 'Window', 3, 'SIGMA', 0.1);
  refusals = {
    @() denoise_dydenoise2(rand(8)), 'dydenoise2:badInput', '[X SETTINGS]'
    @() denoise_dydenoise2([1 NaN; 2 3], good2), 'dydenoise2:badInput', '[X]'
    @() denoise_dydenoise2(zeros(0, 3), good2), 'dydenoise2:badInput', '[X]'
    @() denoise_dydenoise2(single(rand(8)), good2), 'dydenoise2:badInput', '[X]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'Window', 4)), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'Scales', 32)), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'SIGMA', -1)), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'Other', 1)), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), rmfield(good2, 'Window')), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'Model', 2)), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'Model', 'gsm')), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise2(rand(8), setfield(good2, 'Model', [1 1])), 'dydenoise2:badInput', '[SETTINGS]'
    @() denoise_dydenoise1(rand(1, 8), setfield(good1, 'Model', 0)), 'dydenoise1:badInput', '[SETTINGS]'
    @() denoise_dydenoise1(rand(8), good1), 'dydenoise1:badInput', '[X]'
    @() denoise_dydenoise1(rand(1, 8), setfield(good1, 'PatchNoise', 1)), 'dydenoise1:badInput', '[SETTINGS]'
    @() denoise_dydenoise1(rand(1, 8), setfield(good1, 'Scales', 0)), 'dydenoise1:badInput', '[SETTINGS]'
  };
  for k = 1:rows(refusals)
    try
      refusals{k, 1}();
      error('test_denoise_chain:noRefusal', 'refusal %d: the call went through', k);
    catch err
      assert(strcmp(err.identifier, refusals{k, 2}) && ~isempty(strfind(err.message, refusals{k, 3})), ...
             'refusal %d: %s (%s)', k, err.message, err.identifier);
    end
  end
end

% The identifier and the message of the error that f raises.
function got = refusal(f)
  got = {'', 'no error'};
  try
    f();
  catch err
    got = {err.identifier, err.message};
  end
end
