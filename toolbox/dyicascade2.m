% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [ARRAY_OUT, INFO, varargout] = dyicascade2(LOWPASS, HOR_DETAIL, VER_DETAIL, varargin)
%DYICASCADE2  Inverse dyadic wavelet cascade of a matrix, undoing DYCASCADE2.
%   ARRAY_OUT = DYICASCADE2(LOWPASS, HOR_DETAIL, VER_DETAIL)
%   ARRAY_OUT = DYICASCADE2(LOWPASS, HOR_DETAIL, VER_DETAIL, 'Method', METHOD, ...)
%   ARRAY_OUT = DYICASCADE2(..., 'TileSize', [TM TN], 'Workers', P, ...)
%   [ARRAY_OUT, INFO] = DYICASCADE2(...)
%
%   With J = size(HOR_DETAIL, 3), undoes the scale J-1 from LOWPASS and the
%   planes of that scale, then the scale J-2 from that result, and so on
%   down to scale 0.
%
%   Inputs, as DYCASCADE2 returns them
%     LOWPASS     M-by-N, the LOWPASS of the last scale.
%     HOR_DETAIL  M-by-N-by-J, the difference along the rows (second index).
%     VER_DETAIL  M-by-N-by-J, the difference along the columns (first index).
%   or for colour or a stack of K images an M-by-N-by-K LOWPASS with
%   M-by-N-by-K-by-J pages (page before scale), undone page by page, each
%   bit for bit as the call on that page alone. The classes are those
%   DYCASCADE2 accepts; the work is done in double and single planes give a
%   single ARRAY_OUT. INFO then has one element per channel.
%
%   Options (name-value pairs)
%     'Method'  how each scale is undone:
%       'exact'      (default) DYREC2 at each scale, the exact left inverse
%                    of DYFWD2: the coefficients of a matrix give it back
%                    to rounding (about 1e-15 of its largest magnitude) at
%                    every element, the borders included. The right choice
%                    for coefficients as DYCASCADE2 made them, or lightly
%                    changed (thresholded, scaled, as DYDENOISE2 does),
%                    where it is fast and leaves no frame of artefacts.
%       'published'  DYINV2 at each scale, the published inverse: the
%                    result is bit for bit that of a chain of DYINV2 calls.
%                    Each scale is undone to within 4e-5 times the largest
%                    magnitude of the matrix, so for J >= 1 ARRAY_OUT
%                    equals the matrix given to DYCASCADE2 to within
%                    J*4e-5*max(abs(X(:))) at every row r and column c
%                    (counted from 0) with a <= r < M-b and a <= c < N-b,
%                    where a = 5*2^(J-1) - 2 and b = 3*2^(J-1) - 1: each
%                    scale's own border band, widened by what the finer
%                    scales read of it. Nearer the borders it differs in
%                    general. The choice only where results must match
%                    that published inverse.
%       'lsq'        the matrix X whose forward cascade is nearest, in the
%                    sum of squares over every coefficient, to the given
%                    ones, by conjugate gradients on the normal equations
%                    started from the exact inverse. Coefficients that a
%                    user has modified (edited, merged, rebuilt from edges)
%                    are in general no transform of any matrix; the exact
%                    inverse then follows the finest scales and this fits
%                    them all. It costs some tens of forward and transposed
%                    cascades (about 90 iterations to 1e-12 at 512x512).
%     'Tolerance'      for 'lsq': stop when the gradient of the normal
%                      equations has fallen to this fraction of its value
%                      at X = 0 (default 1e-10).
%     'MaxIterations'  for 'lsq': at most this many iterations, a finite
%                      whole number (default 1000; 0 keeps the exact
%                      inverse).
%     'TileSize'       [TM TN]: compute tile by tile, each tile of at most
%                      TM rows and TN columns from the window of the planes
%                      it depends on, with the bits of the single call for
%                      the same method:
%         'published'  by DYITILE2; a tile reads 3*(2^J - 1) samples
%                      beyond it on each side (the J dilated 7-tap frames),
%                      clipped at the borders.
%         'exact'      by DYRECTILE2, which reads the same 3*(2^J - 1)
%                      while 3*2^(J-1) <= min(M, N). For a larger J the
%                      exact inverse of the coarsest scales solves an axis
%                      as a whole (or the mirror continues periodically), so
%                      an output sample depends on coefficients along the
%                      whole of that axis: the matrix is then inverted in
%                      one piece, as without 'TileSize'.
%         'lsq'        fits every coefficient at once: always whole.
%     'Workers'        P > 0 runs the tiles on P local worker processes of
%                      Octave's parallel package (parcellfun), or on the
%                      servers that pconnect returns; 0 (default) here.
%                      'Workers' alone tiles with [1024 1024]. Where the
%                      matrix is inverted whole it is inverted here.
%     'Quiet'          true turns off the progress line of a tiled run.
%     'Timeout'        seconds that one batch of tiles on local worker
%                      processes may take (default 3600, Inf for no
%                      bound): past it the workers are stopped and the
%                      call ends with dyicascade2:workerTimeout.
%   A bad option is refused with dyicascade2:badOption (dyicascade2:badWorkers
%   for 'Workers', dyicascade2:badIterations for 'MaxIterations').
%
%   Outputs
%     ARRAY_OUT   M-by-N.
%     INFO        a struct: Method, Iterations (0 but for 'lsq'),
%                 RelativeResidual (that of the normal equations, for
%                 'lsq') and RelativeDistance, the norm of (forward cascade
%                 of ARRAY_OUT minus the coefficients) over the norm of the
%                 coefficients (for 'lsq'; NaN otherwise).
%
%   Non-finite coefficients stay near where they are with 'exact' and
%   'published'; with 'lsq' a NaN or Inf spreads over the whole matrix.
%
%   Example
%     X = rand(256);  J = 5;
%     [L, H, V] = dycascade2(X, J);
%     Y = dyicascade2(L, H, V);                        % exact, borders included
%     assert(max(abs(Y(:) - X(:))) <= 1e-13 * max(abs(X(:))))
%     P = dyicascade2(L, H, V, 'Method', 'published');
%     a = 5*2^(J-1) - 2;  b = 3*2^(J-1) - 1;  k = a+1 : 256-b;
%     assert(max(max(abs(P(k, k) - X(k, k)))) <= J * 4e-5 * max(abs(X(:))))
%     H(:, :, 1) = 0;  V(:, :, 1) = 0;                 % modified coefficients
%     [Z, info] = dyicascade2(L, H, V, 'Method', 'lsq', 'Tolerance', 1e-8);
%     assert(info.RelativeResidual <= 1e-8)
%     T = dyicascade2(L, H, V, 'TileSize', [100 64], 'Quiet', true);   % exact, tile by tile
%     assert(isequal(T, dyicascade2(L, H, V)))
%     T = dyicascade2(L, H, V, 'Method', 'published', 'TileSize', [100 64], 'Quiet', true);
%     assert(isequal(T, dyicascade2(L, H, V, 'Method', 'published')))
%
%   See also DYCASCADE2, DYREC2, DYINV2, DYFWD2, DYDENOISE2, DYRECTILE2, DYITILE2.
  dy_check_output_count('dyicascade2', nargout, {'ARRAY_OUT', 'INFO'});
  if nargin < 3
    error('dyicascade2:badInput', 'dyicascade2 requires three input arguments [LOWPASS HOR_DETAIL VER_DETAIL]');
  end
  dy_check_option_names('dyicascade2', varargin, {'Method', 'Tolerance', 'MaxIterations', 'TileSize', 'Workers', ...
                                                  'Quiet', 'Timeout'}, 'badOption');
  [tileArgs, inverseArgs] = dy_split_options(varargin, {'TileSize', 'Workers', 'Quiet', 'Timeout'});
  options = dy_inverse_options('dyicascade2', inverseArgs);
  [tileSize, workers, quiet, tiled, timeout] = dy_tile_options('dyicascade2', tileArgs, 'badOption');
  [LOWPASS, HOR_DETAIL, VER_DETAIL, form, J] = dy_read_image_planes('dyicascade2', LOWPASS, HOR_DETAIL, VER_DETAIL, true);
  [M, N, C] = size(LOWPASS);
  if tiled && ~tilesServe(options.Method, J, M, N, tileSize)
    tiled = false;
  end
  rebuilt = cell(1, C);
  for c = 1:C
    % Channel c of colour pages (colour before scale) is every C-th page.
    pages = c:C:C*J;
    lowpass = LOWPASS(:, :, c);
    hor = reshape(HOR_DETAIL(:, :, pages), M, N, J);
    ver = reshape(VER_DETAIL(:, :, pages), M, N, J);
    if tiled
      rebuilt{c} = dy_tiled_icascade2(lowpass, hor, ver, tileSize, workers, quiet, 'dyicascade2', options.Method, ...
                                       timeout);
      INFO(c) = struct('Method', options.Method, 'Iterations', 0, 'RelativeResidual', NaN, ...
                       'RelativeDistance', NaN); %#ok<AGROW>
    else
      [rebuilt{c}, INFO(c)] = invert(lowpass, hor, ver, J, options); %#ok<AGROW>
    end
  end
  ARRAY_OUT = dy_give_back(cat(3, rebuilt{:}), form);
end

% Whether tiles serve METHOD for these planes. 'lsq' fits every coefficient
% at once; 'exact' is local only while every scale's one-sided band fits in
% the image (DYRECTILE2): where the first tile's window is already the whole
% image, so is every tile's, and the single call does the same work once.
function serve = tilesServe(method, J, M, N, tileSize)
  if strcmp(method, 'lsq') || M == 0 || N == 0
    serve = false;
  elseif strcmp(method, 'exact')
    serve = ~isequal(dyrectile2(J, [1, min(M, tileSize(1)), 1, min(N, tileSize(2))], [M N]), [1 M 1 N]);
  else
    serve = true;
  end
end

% One grey image; INFO as the help describes it.
function [X, INFO] = invert(LOWPASS, HOR_DETAIL, VER_DETAIL, J, options)
  INFO = struct('Method', options.Method, 'Iterations', 0, 'RelativeResidual', NaN, 'RelativeDistance', NaN);
  X = LOWPASS;
  if J == 0
    return;
  end
  % Every scale in one compiled call (private/cascade_dyinv2), bit for bit
  % the chain of DYINV2 ('published') or of DYREC2 (otherwise).
  try
    X = cascade_dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, J, double(~strcmp(options.Method, 'published')));
  catch err
    dy_not_built('dyicascade2', err, 'cascade_dyinv2');
  end
  if strcmp(options.Method, 'lsq')
    % The conjugate gradients in one compiled call (private/solve_dyicascade2).
    try
      [X, raw] = solve_dyicascade2(X, LOWPASS, HOR_DETAIL, VER_DETAIL, options.Tolerance, options.MaxIterations, 1);
    catch err
      dy_not_built('dyicascade2', err, 'solve_dyicascade2');
    end
    INFO = struct('Method', options.Method, 'Iterations', raw(1), 'RelativeResidual', raw(2), ...
                  'RelativeDistance', raw(3));
  end
end

%!test
%! ## The exact inverse gives the matrix back at every element, the borders
%! ## included, for odd shapes and more scales than the size allows.
%! for shape = {[1 9], [7 1], [7 5], [20 31]}
%!   X = rand(shape{1});
%!   for J = [1 4]
%!     [L, H, V] = dycascade2(X, J);
%!     assert(dyicascade2(L, H, V), X, 1e-13);
%!   end
%! end
%!test
%! ## A colour image is undone channel by channel, INFO one per channel;
%! ## 'published' is the chain of DYINV2.
%! RGB = rand(16, 20, 3);  J = 2;
%! [L, H, V] = dycascade2(RGB, J);
%! [Y, info] = dyicascade2(L, H, V, 'Method', 'published');
%! assert(numel(info) == 3 && isequal(size(Y), [16 20 3]));
%! for c = 1:3
%!   y = L(:, :, c);
%!   for j = J-1:-1:0
%!     y = dyinv2(y, H(:, :, c, j+1), V(:, :, c, j+1), j);
%!   end
%!   assert(isequal(Y(:, :, c), y));
%! end
%!error id=dyicascade2:badInput Y = dyicascade2(ones(8), ones(8, 8, 2), ones(8, 8, 1));
%!error id=dyicascade2:badOption Y = dyicascade2(ones(8), ones(8, 8, 2), ones(8, 8, 2), 'Method', 'nope');
%!error id=dyicascade2:badWorkers Y = dyicascade2(ones(8), ones(8, 8, 2), ones(8, 8, 2), 'Workers', -1);
