% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_denoise_volume()
% The compiled route of dydenoise3 (the chain denoise_dydenoise3) gives the
% bits of the M-file route it replaces (private dy_denoise_reference3 over
% dyfwd3, dyrec3, dy_bishrink3 and Octave's cumsum, nth_element, median and
% norm), Y and SIGMA, over a table of volumes (cubic, non-cubic, thin: one
% row, column or page, two pages; beyond the box; far from unit size), scale
% counts, SIGMA given, estimated, 0 and far above or below the volume's
% values, and windows; single and integer classes come back as the M-file
% route gave them; and the chain refuses what dydenoise3 never passes it.
  privateFolder = fullfile(fileparts(which('dydenoise3')), 'private');
  assert(~isempty(dir(fullfile(privateFolder, 'denoise_dydenoise3.*'))), 'the volume chain is not built in %s', privateFolder);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));
  same = @(a, b) isequal(size(a), size(b)) && isequal(class(a), class(b)) && ...
                 isequal(typecast(double(a(:)), 'uint64'), typecast(double(b(:)), 'uint64'));

  randn('state', 31);
  blocks = @(M, N, P, s) double(reshape(mod(0:M*N*P-1, 7), M, N, P) > 3) + ...
                         0.5 * (reshape(1:M*N*P, M, N, P) > M*N*P / 2) + s * randn(M, N, P);
  [x, y, z] = ndgrid(linspace(-1, 1, 20), linspace(-1, 1, 26), linspace(-1, 1, 17));
  ball = double(x.^2 + y.^2 + z.^2 < 0.5) + 0.3 * sin(6 * y) + 0.15 * randn(size(x));
  volumes = {ball, blocks(16, 16, 16, 0.2), blocks(1, 12, 9, 0.1), blocks(11, 1, 7, 0.1), blocks(9, 10, 1, 0.1), ...
             blocks(13, 9, 2, 0.2), blocks(3, 2, 5, 0.3), blocks(1, 1, 1, 0), blocks(33, 8, 12, 0.1), ...
             1e6 * ball(1:10, 1:12, 1:9), 1e300 * ball(1:8, 1:8, 1:8), 1e-310 * ball(1:9, 1:7, 1:8), ...
             0.75 * ones(6, 7, 8), zeros(5, 5, 5), -ball(:, :, 1:6)};
  %         args given to dydenoise3 after X (SIGMA in units of max|X|)
  settings = {{}, {[], 'Scales', 1}, {[], 'Scales', 2, 'Window', 1}, {0.05, 'Scales', 3}, {0, 'Window', 3}, ...
              {0.2, 'Scales', 6, 'Window', 31}, {[], 'Window', 201}, {[], 'Scales', 8}, {1e-200, 'Scales', 2}, ...
              {1e300}, {[], 'Method', 'exact'}};
  for i = 1:numel(volumes)
    X = volumes{i};
    for k = 1:numel(settings)
      args = settings{k};
      if ~isempty(args) && ~isempty(args{1})
        args{1} = min(args{1} * max(abs(X(:))), realmax);
      end
      [Y, S] = dydenoise3(X, args{:});
      [want, wantS] = reference(X, args);
      assert(same(Y, want) && same(S, wantS), ...
             'dydenoise3: case %d of %s, settings %d: not the bits of the M-file route', i, mat2str(size(X)), k);
    end
  end

  % Single and the integer classes: converted, denoised and cast back as
  % the M-file route does it.
  U8 = uint8(min(max(128 + 60 * ball(1:12, 1:12, 1:10), 0), 255));
  I16 = int16(3000 * ball(1:10, 1:9, 1:8));
  for c = {single(ball(1:12, 1:10, 1:9)), U8, uint16(U8) * 200, I16, ball(1:8, 1:8, 1:8) > 0.5}
    X = c{1};
    [Y, S] = dydenoise3(X, [], 'Scales', 2);
    [want, wantS] = reference(X, {[], 'Scales', 2});
    assert(same(Y, want) && same(S, wantS), 'dydenoise3: class %s: not the bits of the M-file route', class(X));
  end
  % A scale count far beyond the volume: the gains of the scales whose
  % responses would take gigabytes come from their autocorrelation.
  X = ball(1:6, 1:6, 1:6);
  [Y, S] = dydenoise3(X, [], 'Scales', 28);
  [want, wantS] = reference(X, {[], 'Scales', 28});
  assert(same(Y, want) && same(S, wantS), 'dydenoise3: Scales 28: not the bits of the M-file route');
  % An empty volume comes back as it was.
  [Y, S] = dydenoise3(zeros(3, 0, 2), 0.5);
  assert(isequal(size(Y), [3 0 2]) && S == 0.5);

  % dydenoise3's own refusals (not finite, more than three dimensions, lsq),
  % and the chain's: only dydenoise3 calls it, with checked arguments.
  good = struct('Scales', 2, 'Window', 3, 'SIGMA', []);
  refusals = {
    @() dydenoise3(cat(3, ones(4), [1 NaN 1 1; ones(3, 4)])), 'dydenoise3:badInput', 'finite'
    @() dydenoise3(ones(4, 4, 4) * Inf), 'dydenoise3:badInput', 'finite'
    @() dydenoise3(ones(2, 2, 2, 2)), 'dydenoise3:badShape', '2-by-2-by-2-by-2'
    @() dydenoise3(ones(4, 4, 4), [], 'Method', 'lsq'), 'dydenoise3:badOption', '''lsq'''
    @() denoise_dydenoise3(rand(4, 4, 4)), 'dydenoise3:badInput', '[X SETTINGS]'
    @() denoise_dydenoise3(cat(3, ones(2), [1 Inf; 2 3]), good), 'dydenoise3:badInput', '[X]'
    @() denoise_dydenoise3(zeros(2, 0, 2), good), 'dydenoise3:badInput', '[X]'
    @() denoise_dydenoise3(single(rand(4, 4, 4)), good), 'dydenoise3:badInput', '[X]'
    @() denoise_dydenoise3(rand(2, 2, 2, 2), good), 'dydenoise3:badInput', '[X]'
    @() denoise_dydenoise3(complex(rand(2, 2, 2), 1), good), 'dydenoise3:badInput', '[X]'
    @() denoise_dydenoise3(rand(4, 4, 4), setfield(good, 'Window', 2)), 'dydenoise3:badInput', '[SETTINGS]'
    @() denoise_dydenoise3(rand(4, 4, 4), setfield(good, 'Scales', 32)), 'dydenoise3:badInput', '[SETTINGS]'
    @() denoise_dydenoise3(rand(4, 4, 4), setfield(good, 'SIGMA', NaN)), 'dydenoise3:badInput', '[SETTINGS]'
    @() denoise_dydenoise3(rand(4, 4, 4), rmfield(good, 'SIGMA')), 'dydenoise3:badInput', '[SETTINGS]'
  };
  for k = 1:rows(refusals)
    try
      refusals{k, 1}();
      error('test_denoise_volume:noRefusal', 'refusal %d: the call went through', k);
    catch err
      assert(strcmp(err.identifier, refusals{k, 2}) && ~isempty(strfind(err.message, refusals{k, 3})), ...
             'refusal %d: %s (%s)', k, err.message, err.identifier);
    end
  end
end

% What the M-file route gave for X: dydenoise3's conversions and options,
% the work in units, the route's own function, the class given back.
function [Y, SIGMA] = reference(X, args)
  inputClass = class(X);
  outputClass = dy_check_class('dydenoise3', 'X', X, 'image');
  X = double(X);
  options = dy_denoise_options('dydenoise3', min([size(X, 1), size(X, 2), size(X, 3)]), args, 4);
  window = options.Window;
  if isempty(window)
    window = 5;
  end
  [Y, SIGMA] = dy_denoise_unit(@dy_denoise_reference3, X, options, window);
  if ~strcmp(class(Y), outputClass)
    Y = cast(Y, outputClass);
  end
  if any(strcmp(inputClass, {'uint8', 'uint16', 'int16'}))
    Y = cast(Y, inputClass);
  end
end
