% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function rows = hostile_entry_points()
%HOSTILE_ENTRY_POINTS  The compiled entry points as the hostile-input table
%   sees them: one row per form of a call, with the output counts it serves,
%   a call it serves, and the kind of each input (which says how that input
%   is spoiled, see HOSTILE_CASES). Every plug-in of plugins.tsv has at
%   least one row here (the suite plugins_hostile checks it); a plug-in with
%   two forms of call (the tile plug-ins' window and tile calls) has two.
%   Returns a struct array with the fields
%     name    the entry point
%     form    what the row's call is
%     nouts   the output counts it serves
%     inputs  a cell of inputs it serves
%     kinds   a cell, one per input: 'plane' (a double matrix of data),
%             'pages' (a double matrix of data, M-by-N-by-J), 'scale' (a
%             real scalar SCALE), 'count' (a whole number of scales J),
%             'vector' (a row of whole numbers: a tile, a size, an origin),
%             'numbers' (a row of doubles whose values the entry point judges),
%             'settings' (a 1-by-1 struct of named numbers, as numbers)
  X = reshape(sin(1:96) .* (1:96), 8, 12);
  x = X(1, :);
  pages = cat(3, X, -X);
  edgeSettings = struct('Threshold', [3 6], 'FollowThreshold', 4.5, 'MinStrength', 0.1, 'NoiseLevel', [], ...
                        'Radius', 2, 'AngleTolerance', pi / 4, 'MinLength', 5, 'OutputScale', 0);
  rows = [
    row('dyfwd1',   'signal',  2,     {x, 1},                              {'plane', 'scale'})
    row('dyfwd2',   'matrix',  3,     {X, 1},                              {'plane', 'scale'})
    row('dyinv2',   'planes',  1,     {X, X, X, 1},                        {'plane', 'plane', 'plane', 'scale'})
    row('dyinv1',   'signals', 1,     {x, -x, 1},                          {'plane', 'plane', 'scale'})
    row('dyrec1',   'signals', 1,     {x, -x, 1},                          {'plane', 'plane', 'scale'})
    row('dyrec2',   'planes',  1,     {X, X, X, 1},                        {'plane', 'plane', 'plane', 'scale'})
    row('dyfwd3',   'volume',  0:4,   {pages, 1},                          {'pages', 'scale'})
    row('dyrec3',   'volumes', 1,     {pages, pages, -pages, pages, 1},    {'pages', 'pages', 'pages', 'pages', 'scale'})
    row('dytile2',  'window',  [0 1], {2, [2 5 3 7], [8 12]},              {'count', 'vector', 'vector'})
    row('dytile2',  'tile',    0:4,   {X, 2, [2 5 3 7], [8 12], [1 1]},    {'plane', 'count', 'vector', 'vector', 'vector'})
    row('dyitile2', 'window',  [0 1], {2, [2 5 3 7], [8 12]},              {'count', 'vector', 'vector'})
    row('dyitile2', 'tile',    [0 1], {X, pages, pages, [2 5 3 7], [8 12], [1 1]}, ...
        {'plane', 'pages', 'pages', 'vector', 'vector', 'vector'})
    row('dyrectile2', 'window', [0 1], {2, [2 5 3 7], [8 12]},             {'count', 'vector', 'vector'})
    row('dyrectile2', 'tile',  [0 1], {X, pages, pages, [2 5 3 7], [8 12], [1 1]}, ...
        {'plane', 'pages', 'pages', 'vector', 'vector', 'vector'})
    row('dyedgemap2', 'edge map', 0:7, {X, zeros(size(X)), [0 1], [1 1], edgeSettings}, ...
        {'plane', 'plane', 'numbers', 'numbers', 'settings'})
    row('dyshrink', 'shrinkage', 0:1, {X, X, [0.5 0.25], 5, [1.6 1 2]}, ...
        {'plane', 'plane', 'numbers', 'numbers', 'numbers'})
  ];
  % The rows of an entry point that is not built (yet) wait for it.
  rows = rows(arrayfun(@(r) any(exist(r.name) == [2 3]), rows));
end

function r = row(name, form, nouts, inputs, kinds)
  r = struct('name', name, 'form', form, 'nouts', nouts, 'inputs', {inputs}, 'kinds', {kinds});
end
