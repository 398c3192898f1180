% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_dyshrink()
% The compiled shrinkage of the denoisers (the plug-in dyshrink): it gives
% the bivariate rule of the M-file helper dy_bishrink (the parents moved as
% the denoisers move them) to rounding, for images and signals; it is
% deterministic; and its refusals carry a dyshrink: identifier and name the
% argument (the denoisers' quality: test_denoise_quality).
  assert(exist('dyshrink', 'file') == 3, 'dyshrink is not built in %s', fileparts(which('dydenoise2')));
  privateFolder = fullfile(fileparts(which('dydenoise2')), 'private');
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));

  % Images: every scale and orientation against dy_bishrink with the parent
  % moved as the denoisers move it, for windows narrower and wider than the
  % planes and M ~= N; signals likewise.
  randn('state', 11);
  [r, c] = ndgrid(0:40, 0:52);
  X = 0.5 * (hypot(r - 20, c - 30) < 12) + 0.2 * sin(c / 3) + 0.1 * randn(size(r));
  [~, H, V] = dycascade2(X, 3);
  noise = 0.1 * dy_noise_gains(3, 2);
  x = cumsum(randn(1, 300)) / 10 + 0.2 * randn(1, 300);
  [~, D] = dycascade1(x, 3);
  cases = {};  % child, parent, noise, shift [rows columns], constant
  for j = 0:1
    along = 2^j;
    across = 2^max(j-1, 0);
    cases(end+1, :) = {H(:, :, j+1), H(:, :, j+2), noise(j+1:j+2), [across, along], 1.6};
    cases(end+1, :) = {V(:, :, j+1), V(:, :, j+2), noise(j+1:j+2), [along, across], 1.6};
    cases(end+1, :) = {D(j+1, :), D(j+2, :), 0.2 * [1, 0.5], [0, along], sqrt(3)};
  end
  cases(end+1, :) = {H(:, :, 3), [], noise(3), [0, 0], sqrt(2)};
  cases(end+1, :) = {D(3, :), [], 0.05, [0, 0], sqrt(2)};
  for k = 1:size(cases, 1)
    [child, parent, level, shift, constant] = cases{k, :};
    for window = [1 5 11 1001]
      got = dyshrink(child, parent, level, window, [constant, shift]);
      if isempty(parent)
        want = dy_bishrink(child, 0, level, 1, window, constant);
      else
        want = dy_bishrink(child, moved(parent, shift), level(1), level(2), window, constant);
      end
      err = max(abs(got(:) - want(:)));
      assert(isequal(size(got), size(child)) && err <= 1e-12 * max(abs(want(:))), ...
             'case %d, window %d: %g off', k, window, err);
      assert(isequal(got, dyshrink(child, parent, level, window, [constant, shift])), ...
             'case %d, window %d: another result on a second call', k, window);
    end
  end
  assert(~isequal(dyshrink(H(:, :, 1), H(:, :, 2), [0.05 0.02], 11, [1.6 1 1]), ...
                  dyshrink(H(:, :, 1), H(:, :, 2), [0.05 0.04], 11, [1.6 1 1])), 'the parent''s noise is not used');

  % Refusals: an identifier dyshrink:..., the argument named, Octave alive.
  child = H(:, :, 1);
  parent = H(:, :, 2);
  good = {child, parent, noise(1:2), 11, [1.6 1 1]};
  want = dyshrink(good{:});
  bad = {
    good(1:4),                                       'dyshrink:badInputCount', '[CHILD PARENT NOISE WINDOW RULE]'
    [{single(child)}, good(2:5)],                    'dyshrink:badInput', '[CHILD]'
    [{child + 1i}, good(2:5)],                       'dyshrink:badInput', '[CHILD]'
    [{child * NaN}, good(2:5)],                      'dyshrink:badInput', '[CHILD]'
    [{zeros(2, 2, 2)}, {[]}, {1}, good(4:5)],        'dyshrink:badInput', '[CHILD]'
    [good(1), {parent(1:end-1, :)}, good(3:5)],      'dyshrink:badInput', '[PARENT]'
    [good(1:2), {noise(1)}, good(4:5)],              'dyshrink:badInput', '[NOISE]'
    [good(1:2), {[noise(1) 0]}, good(4:5)],          'dyshrink:badInput', '[NOISE]'
    [good(1), {[]}, {noise(1:2)}, good(4:5)],        'dyshrink:badInput', '[NOISE]'
    [good(1:3), {4}, good(5)],                       'dyshrink:badInput', '[WINDOW]'
    [good(1:3), {0}, good(5)],                       'dyshrink:badInput', '[WINDOW]'
    [good(1:3), {[3 3]}, good(5)],                   'dyshrink:badInput', '[WINDOW]'
    [good(1:4), {[0 1 1]}],                          'dyshrink:badInput', '[RULE]'
    [good(1:4), {[1.6 -1 1]}],                       'dyshrink:badInput', '[RULE]'
    [good(1:4), {[1.6 1 0.5]}],                      'dyshrink:badInput', '[RULE]'
    [good(1:4), {[1.6 1]}],                          'dyshrink:badInput', '[RULE]'
    };
  for k = 1:size(bad, 1)
    try
      dyshrink(bad{k, 1}{:});
      error('test:noError', 'dyshrink served bad case %d', k);
    catch err
      assert(strcmp(err.identifier, bad{k, 2}) && ~isempty(strfind(err.message, bad{k, 3})), ...
             'case %d: %s "%s"', k, err.identifier, err.message);
    end
    assert(isequal(dyshrink(good{:}), want), 'after bad case %d: another result', k);
  end
  try
    [a, b] = dyshrink(good{:}); %#ok<ASGLU>
    error('test:noError', 'dyshrink served two outputs');
  catch err
    assert(strcmp(err.identifier, 'dyshrink:badOutputCount'), 'two outputs: %s', err.identifier);
  end
end

function B = moved(A, shift)
% B(r, c) = A(r - shift(1), c - shift(2)), the edge rows and columns repeated.
  [M, N] = size(A);
  B = A(min(max((1:M) - shift(1), 1), M), min(max((1:N) - shift(2), 1), N));
end
