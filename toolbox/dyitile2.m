function varargout = dyitile2(varargin)
%DYITILE2  The published inverse cascade over one tile of a matrix, from the part of the planes the tile depends on.
%   WINDOW = DYITILE2(J, TILE, IMAGE_SIZE)
%   ARRAY_OUT = DYITILE2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
%
%   Compiled plug-in behind DYICASCADE2(..., 'TileSize', ...) for the chain
%   of DYINV2 (the published inverse): the rows TILE(1):TILE(2) and columns
%   TILE(3):TILE(4) of DYICASCADE2(L, H, V), bit for bit, from the window
%   of the planes they depend on.
%
%   Inputs
%     J           the number of scales (window form only).
%     TILE        [firstRow lastRow firstColumn lastColumn], counted from 1.
%     IMAGE_SIZE  [M N], the size of the whole planes.
%     LOWPASS     a real double block of L, LOWPASS(1,1) = L(ORIGIN(1),
%                 ORIGIN(2)), covering WINDOW; HOR_DETAIL and VER_DETAIL
%                 the same block of H and V, J pages each.
%
%   Outputs
%     WINDOW      the rows and columns the tile depends on: the tile widened
%                 by 3*(2^J - 1) on each side (the reach of the J dilated
%                 7-tap frames), clipped at the borders.
%     ARRAY_OUT   TM-by-TN.
%
%   Example
%     X = rand(200);
%     [L, H, V] = dycascade2(X, 3);
%     tile = [1 64 101 200];
%     w = dyitile2(3, tile, size(X));                % [1 85 80 200]
%     y = dyitile2(L(w(1):w(2), w(3):w(4)), H(w(1):w(2), w(3):w(4), :), ...
%                  V(w(1):w(2), w(3):w(4), :), tile, size(X), w([1 3]));
%     Y = dyicascade2(L, H, V);
%     isequal(y, Y(1:64, 101:200))                   % true
%
%   See also DYICASCADE2, DYTILE2, DYINV2.
  dy_not_built('dyitile2');

% SPDX-License-Identifier: BSD-3-Clause
