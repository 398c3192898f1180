% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_edges_chain()
% dyedges2 over its compiled chain (private edges_dyedges2, the whole plane
% in one call) gives the bits of the M-file route it replaces
% (edges_route_reference: units, infinities, NaN filling, noise gains and
% S's logical planes in Octave around dyedgemap2), E and every field of S
% with its class, over a table of images (NaN islands, all NaN, +-Inf, no
% finite pixel, single, uint8, colour, tiny, far from unit size) and option
% sets; the same refusals; and the chain refuses what dyedges2 never passes.
  privateFolder = fullfile(fileparts(which('dyedges2')), 'private');
  assert(~isempty(dir(fullfile(privateFolder, 'edges_dyedges2.*'))), 'the chain edges_dyedges2 is not built in %s', ...
         privateFolder);
  addpath(privateFolder);
  restorePath = onCleanup(@() rmpath(privateFolder));

  randn('state', 28);
  rand('state', 28);
  [c, r] = meshgrid(1:80, 1:64);
  disc = double(hypot(r - 30.2, c - 41.6) < 19) + 0.04 * randn(64, 80);
  islands = disc;
  islands(5:9, 60:66) = NaN;        % a patch in a flat region
  islands(28:33, 20:25) = NaN;      % one on the edge
  islands([1 64], [1 80]) = NaN;    % corners, and single pixels
  islands(40, 40) = NaN;
  islands(:, 75) = NaN;             % a whole column
  infinite = disc;
  infinite([3 50], [7 70]) = Inf;
  infinite(20, 30) = -Inf;
  infinite(21, 30) = NaN;
  noFinite = [Inf NaN -Inf; NaN Inf Inf; -Inf -Inf NaN];
  noFinite = kron(noFinite, ones(4));
  images = {disc, islands, infinite, nan(16), noFinite, single(islands), uint8(200 * abs(disc)), ...
            cat(3, disc, islands, disc.'(1:64, 1:64)(:, [1:64 1:16])), 7, NaN, ones(1, 5), zeros(2), [1 2; 3 NaN], ...
            rand(3, 7), rand(5, 4) > 0.5, 1e300 * islands(1:40, 1:48), 1e-310 * disc(1:32, 1:40), ...
            2^-1000 * infinite(1:48, :), zeros(0, 0), ones(12)};
  options = {{}, {'Scales', 1:3}, {'Scales', 0:1, 'OutputScale', 1}, {'NoiseLevel', 0.05}, {'NoiseLevel', 0}, ...
             {'Threshold', [2 4], 'MinStrength', 0, 'Radius', 1.5, 'AngleTolerance', pi / 6, 'MinLength', 0}, ...
             {'NoiseLevel', 1e300, 'Scales', 0:2}, {'Scales', 0, 'MinLength', 2}, {'CoarserRatio', 0}, ...
             {'CoarserRatio', 1.2, 'Scales', 0:2}};
  for i = 1:numel(images)
    X = images{i};
    for k = 1:numel(options)
      args = options{k};
      [wantE, wantS, wantErr] = outcome(@edges_route_reference, X, args);
      [E, S, err] = outcome(@dyedges2, X, args);
      where = sprintf('image %d (%s), options %d', i, mat2str(size(X)), k);
      if ~isempty(wantErr)
        % scales the size does not allow: the same refusal
        assert(~isempty(err) && strcmp(err.identifier, wantErr.identifier) && strcmp(err.message, wantErr.message), ...
               'dyedges2: %s: not the refusal of the M-file route (%s)', where, wantErr.message);
        continue;
      end
      if ~isempty(err)
        error('test_edges_chain:refused', 'dyedges2: %s: %s', where, err.message);
      end
      assert(same(E, wantE), 'dyedges2: %s: E is not the bits of the M-file route', where);
      assert(numel(S) == numel(wantS) && isequal(fieldnames(S), fieldnames(wantS)), 'dyedges2: %s: S''s form', where);
      for ch = 1:numel(S)
        for f = fieldnames(S).'
          assert(same(S(ch).(f{1}), wantS(ch).(f{1})), 'dyedges2: %s, channel %d: S.%s is not the bits of the M-file route', ...
                 where, ch, f{1});
        end
      end
      assert(same(dyedges2(X, args{:}), wantE), 'dyedges2: %s: E alone is not the bits of the M-file route', where);
    end
  end

  % The refusals of dyedges2 are the M-file's own, text for text.
  for args = {{ones(16), 'Scales', [3 1]}, {ones(16), 'Nope', 1}, {ones(16), 'Scales', 4}, {ones(16), 'Radius', 0}, ...
              {ones(16), 'NoiseLevel', -1}, {ones(16), 'OutputScale', 5}, {'text'}, {ones(4, 4, 2)}, {1i * ones(8)}}
    [~, ~, wantErr] = outcome(@edges_route_reference, args{1}{1}, args{1}(2:end));
    [~, ~, err] = outcome(@dyedges2, args{1}{1}, args{1}(2:end));
    assert(~isempty(wantErr) && ~isempty(err) && strcmp(err.identifier, wantErr.identifier) && ...
           strcmp(err.message, wantErr.message), 'dyedges2: not the refusal of the M-file route for %s', ...
           disp(args{1}(2:end)));
  end

  % The chain's refusals: only dyedges2 calls it, with checked arguments;
  % anything else is refused by name, nothing computed.
  good = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], 'Radius', 2, ...
                'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0, 'CoarserRatio', 1.6);
  refusals = {
    @() edges_dyedges2(rand(8), 0:1), 'dyedges2:badInput', '[X SCALES SETTINGS]'
    @() edges_dyedges2(single(rand(8)), 0:1, good), 'dyedges2:badInput', '[X]'
    @() edges_dyedges2(rand(8), [1 0], good), 'dyedges2:badScales', '[SCALES]'
    @() edges_dyedges2(rand(8), 0:3, good), 'dyedges2:scaleTooLarge', '[SCALES]'
    @() edges_dyedges2(rand(8), 1:2, good), 'dyedges2:badInput', '[SETTINGS]'
    @() edges_dyedges2(rand(8), 0:1, setfield(good, 'Radius', 0.5)), 'dyedges2:badInput', '[SETTINGS]'
    @() edges_dyedges2(rand(8), 0:1, rmfield(good, 'MinLength')), 'dyedges2:badInput', '[SETTINGS]'
    @() edges_dyedges2(rand(8), 0:1, setfield(good, 'NoiseLevel', NaN)), 'dyedges2:badInput', '[SETTINGS]'
    @() edges_dyedges2(rand(8), 0:1, setfield(good, 'CoarserRatio', -1)), 'dyedges2:badInput', '[SETTINGS]'
    @() edges_dyedges2(rand(8), 0:1, rmfield(good, 'CoarserRatio')), 'dyedges2:badInput', '[SETTINGS]'
  };
  for k = 1:rows(refusals)
    try
      refusals{k, 1}();
      error('test_edges_chain:noRefusal', 'refusal %d: the call went through', k);
    catch err
      assert(strcmp(err.identifier, refusals{k, 2}) && ~isempty(strfind(err.message, refusals{k, 3})), ...
             'refusal %d: %s (%s)', k, err.message, err.identifier);
    end
  end
end

function [E, S, err] = outcome(route, X, args)
  E = [];
  S = [];
  err = [];
  try
    [E, S] = route(X, args{:});
  catch caught
    err = caught;
  end
end

function ok = same(a, b)
  ok = isequal(size(a), size(b)) && isequal(class(a), class(b)) && ...
       isequal(typecast(double(a(:)), 'uint64'), typecast(double(b(:)), 'uint64'));
end
