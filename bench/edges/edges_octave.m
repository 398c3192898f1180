% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function edges_octave(sceneFile, outFile, toolboxDir, pluginDir, dyOptions, sigmas)
% Edge maps of every noisy scene in sceneFile: dyedges2 with its defaults
% (or the options dyOptions, a cell of name-value pairs), and the image
% package's edge(I, 'canny') with its defaults and with each sigma given.
  addpath(toolboxDir);
  addpath(pluginDir);
  pkg load image
  data = load(sceneFile);
  images = data.images;              % H x W x count
  count = size(images, 3);
  dy = false(size(images));
  octDefault = false(size(images));
  octSigma = false([size(images), numel(sigmas)]);
  for i = 1:count
    X = images(:, :, i);
    dy(:, :, i) = dyedges2(X, dyOptions{:});
    % edge() takes a double image only within [0, 1]: the same image, rescaled
    X = (X - min(X(:))) / (max(X(:)) - min(X(:)));
    octDefault(:, :, i) = edge(X, 'canny');
    for s = 1:numel(sigmas)
      octSigma(:, :, i, s) = edge(X, 'canny', [], sigmas(s));
    end
  end
  save('-v7', outFile, 'dy', 'octDefault', 'octSigma', 'sigmas');
end
