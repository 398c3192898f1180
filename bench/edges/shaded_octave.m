% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function shaded_octave(sceneFile, outFile, toolboxDir, optionSets)
% Edge maps of every image in sceneFile (H x W x count) by dyedges2, once for
% each cell of name-value pairs in optionSets: maps(:, :, i, k) is image i
% under optionSets{k}.
  addpath(toolboxDir);
  data = load(sceneFile);
  images = data.images;
  count = size(images, 3);
  maps = false([size(images, 1), size(images, 2), count, numel(optionSets)]);
  for k = 1:numel(optionSets)
    for i = 1:count
      maps(:, :, i, k) = dyedges2(images(:, :, i), optionSets{k}{:});
    end
  end
  save('-v7', outFile, 'maps');
end
