% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function outputs(file, compareTo)
%OUTPUTS  The results of dydenoise2, dydenoise1, dyedges2 and dyedgemap2 on a
%   table of inputs and options, for a comparison of two builds bit for bit:
%   OUTPUTS(FILE) saves them to FILE with the toolbox on the path;
%   OUTPUTS(FILE, REFERENCE) also compares them with isequal to those saved
%   in REFERENCE by another build, bit for bit (class, size and the bits of
%   every element, +0 and -0 apart, a NaN matching any NaN), and raises an
%   error naming every case that differs. Run each build in its own process
%   (the functions share names).
  cases = table_of_cases();
  results = cell(size(cases, 1), 1);
  for k = 1:size(cases, 1)
    f = cases{k, 2};
    results{k} = f();
  end
  names = cases(:, 1);
  save('-binary', file, 'names', 'results');
  if nargin < 2
    printf('%d cases saved to %s\n', numel(names), file);
    return;
  end
  reference = load(compareTo);
  assert(isequal(reference.names, names), 'outputs: the two files hold other cases');
  differ = {};
  for k = 1:numel(names)
    if ~same_bits(reference.results{k}, results{k})
      differ{end+1} = names{k};
    end
  end
  if ~isempty(differ)
    error('outputs:differ', 'outputs: %d of %d cases differ: %s', numel(differ), numel(names), strjoin(differ, ', '));
  end
  printf('%d cases, all equal to %s\n', numel(names), compareTo);
end

function cases = table_of_cases()
  randn('state', 11);
  rand('state', 11);
  noise = rand(256);
  oddNoise = randn(131, 77);
  photo = photograph(300, 257) + 0.05 * randn(300, 257);
  large = photograph(1024, 1024) + 0.1 * randn(1024);
  colour = uint8(255 * min(max(cat(3, photo(1:96, 1:80), 1 - photo(1:96, 1:80), photo(1:96, 1:80) .^ 2), 0), 1));
  holes = photo;
  holes(100:120, 40:70) = NaN;
  holes(5, 5) = Inf;
  signal = cumsum(randn(1, 3001)) / 30;
  twice = @(f) {f(), f()};
  edgeSettings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
                        'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
  cases = {
    'denoise rand', @() twice(@() dydenoise2(noise))
    'denoise odd', @() dydenoise2(oddNoise)
    'denoise photo', @() dydenoise2(photo)
    'denoise photo sigma', @() dydenoise2(photo, 0.03)
    'denoise photo scales 2 window 5', @() dydenoise2(photo, [], 'Scales', 2, 'Window', 5)
    'denoise photo scales 7 window 1', @() dydenoise2(photo, 0.05, 'Scales', 7, 'Window', 1)
    'denoise photo scales 1', @() dydenoise2(photo, [], 'Scales', 1)
    'denoise large', @() dydenoise2(large)
    'denoise single', @() dydenoise2(single(photo))
    'denoise colour', @() dydenoise2(colour)
    'denoise tiny', @() {dydenoise2(rand(3, 5)), dydenoise2(7), dydenoise2([1 2; 3 4], 0.1), dydenoise2(rand(1, 9))}
    'denoise sigma out', @() nthargout(1:2, @dydenoise2, photo)
    'lsq rand', @() dydenoise2(noise, [], 'Method', 'lsq')
    'lsq photo', @() dydenoise2(photo, [], 'Method', 'lsq')
    'lsq photo 0', @() dydenoise2(photo, [], 'Method', 'lsq', 'Iterations', 0)
    'lsq photo 2', @() dydenoise2(photo, 0.05, 'Method', 'lsq', 'Iterations', 2)
    'lsq photo 4 scales 3', @() dydenoise2(photo, [], 'Method', 'lsq', 'Iterations', 4, 'Scales', 3)
    'lsq odd 3', @() dydenoise2(oddNoise, [], 'Method', 'LSQ', 'Iterations', 3)
    'lsq large', @() dydenoise2(large, [], 'Method', 'lsq')
    'lsq colour', @() dydenoise2(colour, [], 'Method', 'lsq', 'Iterations', 2)
    'lsq tiny', @() {dydenoise2(rand(3, 5), [], 'Method', 'lsq'), dydenoise2(rand(12, 10), 0.1, 'Method', 'lsq', 'Scales', 6)}
    'denoise1', @() {dydenoise1(signal), dydenoise1(signal, 0.1, 'Window', 3), dydenoise1(signal.')}
    'denoise1 lsq', @() {dydenoise1(signal, [], 'Method', 'lsq'), dydenoise1(signal, [], 'Method', 'lsq', 'Iterations', 3)}
    'edges rand', @() dyedges2(noise)
    'edges odd', @() dyedges2(oddNoise)
    'edges photo', @() dyedges2(photo)
    'edges large', @() dyedges2(large)
    'edges photo scales 1:4', @() dyedges2(photo, 'Scales', 1:4)
    'edges photo scales 0 2 5 out 2', @() dyedges2(photo, 'Scales', [0 2 5], 'OutputScale', 2)
    'edges photo scale 3', @() dyedges2(photo, 'Scales', 3)
    'edges photo options', @() dyedges2(photo, 'NoiseLevel', 0.02, 'Radius', 3.5, 'AngleTolerance', 0.3, ...
                                        'Threshold', [2 4], 'MinLength', 0, 'FollowThreshold', 3)
    'edges holes', @() dyedges2(holes)
    'edges colour', @() dyedges2(colour)
    'edges single', @() dyedges2(single(photo))
    'edges tiny', @() {dyedges2(rand(1, 1)), dyedges2(rand(2, 2)), dyedges2(rand(5, 9)), dyedges2(rand(4, 33))}
    'edges with S', @() nthargout(1:2, @dyedges2, photo(1:100, 1:90))
    'edgemap', @() nthargout(1:3, @dyedgemap2, photo, [], 0:3, [1 0.5 0.25 0.125], edgeSettings)
    'edgemap given', @() nthargout(1:3, @dyedgemap2, noise, double(noise > 0.99), [1 3], 1:4, ...
                                   setfield(setfield(edgeSettings, 'NoiseLevel', 0.2), 'OutputScale', 3))
  };
end

function same = same_bits(a, b)
  same = strcmp(class(a), class(b)) && isequal(size(a), size(b));
  if ~same
    return;
  end
  if iscell(a)
    for k = 1:numel(a)
      same = same && same_bits(a{k}, b{k});
    end
  elseif isstruct(a)
    same = isequal(fieldnames(a), fieldnames(b));
    for k = 1:numel(a)
      for f = fieldnames(a)'
        same = same && same_bits(a(k).(f{1}), b(k).(f{1}));
      end
    end
  elseif isfloat(a)
    if isa(a, 'single'), kind = 'uint32'; else, kind = 'uint64'; end
    same = all(typecast(a(:), kind) == typecast(b(:), kind) | (isnan(a(:)) & isnan(b(:))));
  else
    same = isequal(a, b);
  end
end

function X = photograph(m, n)
% The photograph of docs/demo.png (its first panel) in grey levels on
% [0, 1], resampled to m-by-n.
  here = fileparts(mfilename('fullpath'));
  A = imread(fullfile(here, '..', '..', 'docs', 'demo.png'));
  A = mean(double(A(40:255, 22:237, :)), 3) / 255;
  [c, r] = meshgrid(linspace(1, columns(A), n), linspace(1, rows(A), m));
  X = interp2(A, c, r, 'linear');
end
