% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES, varargout] = dycascade2(ARRAY_IN, J, varargin)
%DYCASCADE2  Forward dyadic wavelet cascade of a matrix over the scales 0 .. J-1.
%   [LOWPASS, HOR_DETAIL, VER_DETAIL] = DYCASCADE2(ARRAY_IN, J)
%   [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = DYCASCADE2(ARRAY_IN, J)
%   [...] = DYCASCADE2(ARRAY_IN, J, 'TileSize', [TM TN], 'Workers', P, ...)
%
%   Applies DYFWD2 at scale 0 to ARRAY_IN, then at scale 1 to the LOWPASS of
%   scale 0, and so on up to scale J-1: the usual multiscale transform.
%
%   Inputs
%     ARRAY_IN    M-by-N matrix, M-by-N-by-3 colour image, as IMREAD
%                 returns it, or M-by-N-by-K stack of K images (frames,
%                 slices, channels): double, single, uint8, uint16, int16 or
%                 logical, real and full. The work is done in double: an
%                 integer or logical ARRAY_IN gives the results of
%                 double(ARRAY_IN), bit for bit, and a single one gives those
%                 results as single. A colour image or a stack is
%                 transformed page by page, each page bit for bit as
%                 DYCASCADE2(ARRAY_IN(:, :, k), J) gives it.
%     J           the number of scales, a whole number from 0 to 31.
%
%   Outputs, single for a single ARRAY_IN and double otherwise
%     LOWPASS     M-by-N (M-by-N-by-K for K pages), the LOWPASS of the
%                 last scale (ARRAY_IN for J = 0).
%     HOR_DETAIL  M-by-N-by-J; HOR_DETAIL(:,:,j+1) is the difference along
%                 the rows (the second index) at scale j. For colour or a
%                 stack M-by-N-by-K-by-J: HOR_DETAIL(:,:,k,j+1) is page k at
%                 scale j (page before scale).
%     VER_DETAIL  the same for the difference along the columns (the first
%                 index).
%     LOWPASSES   the same for the LOWPASS of each scale.
%   Only the outputs asked for are made: [L, H, V] = DYCASCADE2(X, J) holds
%   no LOWPASSES, L = DYCASCADE2(X, J) no detail pages either.
%
%   Options (name-value pairs, any case)
%     'TileSize'  [TM TN]: compute tile by tile, each tile of at most TM
%                 rows and TN columns by DYTILE2 from the window of ARRAY_IN
%                 it depends on. The results are those of the single call,
%                 bit for bit, for every size, J and tile size. A tile reads
%                 2*(2^J - 1) samples beyond it on each side (the reach of
%                 the J dilated 5-tap frames, their zero taps included),
%                 clipped at the borders, where each scale mirrors its own
%                 LOWPASS as the single call does; tiles smaller than that
%                 halo are served too, at more cost.
%     'Workers'   P > 0 runs the tiles on P local worker processes of
%                 Octave's parallel package (parcellfun; under MATLAB a
%                 parfor loop when a pool is open), each job carrying its
%                 window there and its planes back; the connections that
%                 pconnect returns run them on the servers of its cluster.
%                 0 (default) computes here. 'Workers' alone tiles with
%                 [1024 1024].
%     'Quiet'     true turns off the progress line (tiles done, elapsed,
%                 estimate) that a tiled run longer than a second prints.
%     'Timeout'   seconds that one batch of tiles on local worker
%                 processes may take (default 3600, Inf for no bound):
%                 past it the workers are stopped and the call ends with
%                 dycascade2:workerTimeout.
%   A bad option is refused with dycascade2:badInput (dycascade2:badWorkers
%   for 'Workers'); without 'TileSize' and 'Workers' nothing changes.
%
%   Scale j needs M, N >= 2*2^j to stay within one mirror image of the
%   matrix; beyond it DYFWD2 continues the mirror periodically and still
%   serves the call. DYICASCADE2 undoes the cascade. Other classes, complex
%   or sparse input, other shapes and any other J are refused with an error
%   dycascade2:badClass, :complexInput, :sparseInput, :badShape or
%   :badScaleCount that says what would be accepted; J is checked first.
%
%   Where the planes lie
%     Each LOWPASS lies half a tap spacing ahead of its input, so the planes
%     of scale j are shifted toward the start relative to ARRAY_IN by about
%     s = 2^j - 1 samples: for a step between the columns c and c+1 of
%     ARRAY_IN, |HOR_DETAIL| of scale j peaks at column c - s, and for one
%     between the rows r and r+1, |VER_DETAIL| at row r - s. Across its own
%     axis a detail plane lies s/2 ahead, and the LOWPASS of scale j lies
%     (2^(j+1) - 1)/2 ahead along both axes. To compare a plane with
%     ARRAY_IN, move it s samples toward the end (the second example).
%
%   Infinite and NaN samples
%     A NaN spreads over the filters' reach, and so does an Inf, which also
%     makes NaN wherever a zero tap of the dilated filters meets it (0*Inf).
%     One Inf in ARRAY_IN gives at scale j a block of NaN centred on it:
%     (2^(j+2)-3)-by-(2^(j+3)-3) (rows by columns) in HOR_DETAIL, the
%     transpose in VER_DETAIL, (2^(j+3)-3)-by-(2^(j+3)-3) in LOWPASS, whose
%     first corner is +Inf; that is 1-by-5, 5-by-13, 13-by-29 in HOR_DETAIL
%     at the scales 0, 1, 2, with a few entries +-Inf instead at scale 0.
%     Everything outside the block stays finite (the third example).
%
%   Examples
%     X = peaks(128);
%     [L, H, V] = dycascade2(X, 4);
%     G = sqrt(H.^2 + V.^2);            % gradient modulus, one page per scale
%     Y = dyicascade2(L, H, V);         % X again, away from the borders
%
%     X = zeros(64);  X(:, 33:end) = 1; % a step between the columns 32 and 33
%     [L, H, V] = dycascade2(X, 4);
%     j = 3;  s = 2^j - 1;              % the shift of scale j
%     [~, c] = max(abs(H(32, :, j+1)));
%     assert(c == 32 - s)
%     Hj = zeros(64);  Hj(:, 1+s:end) = H(:, 1:end-s, j+1);   % moved back
%     [~, c] = max(abs(Hj(32, :)));
%     assert(c == 32)
%
%     X = zeros(64);  X(32, 32) = Inf;
%     [L, H] = dycascade2(X, 3);
%     j = 2;  [r, c] = find(~isfinite(H(:, :, j+1)));
%     block = [max(r) - min(r), max(c) - min(c)] + 1;   % rows by columns
%     assert(isequal(block, [2^(j+2) - 3, 2^(j+3) - 3]))
%
%     RGB = uint8(255 * rand(48, 64, 3));   % as imread returns a colour image
%     [L, H, V] = dycascade2(RGB, 3);
%     assert(isequal(size(L), [48 64 3]) && isequal(size(H), [48 64 3 3]))
%     [l, h] = dycascade2(double(RGB(:, :, 2)), 3);
%     assert(isequal(squeeze(H(:, :, 2, :)), h))
%
%     X = rand(300, 200);                 % tile by tile: the same bits
%     [L, H, V] = dycascade2(X, 4, 'TileSize', [64 64], 'Quiet', true);
%     [L1, H1, V1] = dycascade2(X, 4);
%     assert(isequal(L, L1) && isequal(H, H1) && isequal(V, V1))
%
%   See also DYICASCADE2, DYFWD2, DYINV2, DYCASCADE1, DYTILE2, DYCASCADE2NC.
  dy_check_output_count('dycascade2', nargout, {'LOWPASS', 'HOR_DETAIL', 'VER_DETAIL', 'LOWPASSES'});
  if nargin < 2
    error('dycascade2:badInput', 'dycascade2 requires two input arguments [ARRAY_IN J]');
  end
  % J first: a refused count reads, converts and allocates nothing.
  J = dy_check_scale_count('dycascade2', J);
  [X, form] = dy_read_image('dycascade2', 'ARRAY_IN', ARRAY_IN, true);
  dy_check_option_names('dycascade2', varargin, {'TileSize', 'Workers', 'Quiet', 'Timeout'}, 'badInput');
  [tileSize, workers, quiet, tiled, timeout] = dy_tile_options('dycascade2', varargin);
  [M, N, C] = size(X);
  if tiled
    [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = tiledCascade(X, J, form, tileSize, workers, quiet, nargout, timeout);
    return;
  end
  pages = cell(1, max(nargout, 1) - 1);
  if J == 0
    LOWPASS = dy_give_back(X, form);
    pages(:) = {dy_new_pages(form, [M N], 0)};
  else
    % Every scale of every channel in one compiled call, the chain of DYFWD2
    % (private/cascade_dyfwd2), which writes each page once: page c + C*j
    % is channel c at scale j, as dy_new_pages lays them out. A reshape shares
    % the data.
    try
      [LOWPASS, pages{:}] = cascade_dyfwd2(X, J, C);
    catch err
      dy_not_built('dycascade2', err, 'cascade_dyfwd2');
    end
    LOWPASS = dy_give_back(reshape(LOWPASS, M, N, C), form);
    for k = 1:numel(pages)
      if C > 1
        pages{k} = reshape(pages{k}, M, N, C, J);
      else
        pages{k} = reshape(pages{k}, M, N, J);
      end
      pages{k} = dy_give_back(pages{k}, form);
    end
  end
  if nargout >= 2, HOR_DETAIL = pages{1}; end
  if nargout >= 3, VER_DETAIL = pages{2}; end
  if nargout >= 4, LOWPASSES = pages{3}; end
end

% The cascade tile by tile, each tile from its window by DYTILE2: the same
% bits as the cascade of the whole image.
function [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = tiledCascade(X, J, form, tileSize, workers, quiet, count, ...
                                                                  timeout)
  [M, N, C] = size(X);
  keepHor = count >= 2;
  keepVer = count >= 3;
  keepLowpasses = count >= 4;
  HOR_DETAIL = [];
  VER_DETAIL = [];
  LOWPASSES = [];
  if C == 1
    % One channel: the tiled planes are the outputs, not copied into pages.
    planes = cell(1, max(count, 1));
    [planes{:}] = dy_tiled_cascade2(X, J, tileSize, workers, quiet, 'dycascade2', timeout);
    planes = cellfun(@(p) dy_give_back(p, form), planes, 'UniformOutput', false);
    planes(end + 1:4) = {[]};
    [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = planes{:};
    return;
  end
  if keepHor, HOR_DETAIL = dy_new_pages(form, [M N], J); end
  if keepVer, VER_DETAIL = dy_new_pages(form, [M N], J); end
  if keepLowpasses, LOWPASSES = dy_new_pages(form, [M N], J); end
  lowpassOfChannel = cell(1, C);
  for c = 1:C
    pages = c:C:C*J;
    planes = cell(1, 3 + keepLowpasses);
    [planes{:}] = dy_tiled_cascade2(X(:, :, c), J, tileSize, workers, quiet, 'dycascade2', timeout);
    if keepHor, HOR_DETAIL(:, :, pages) = planes{2}; end
    if keepVer, VER_DETAIL(:, :, pages) = planes{3}; end
    if keepLowpasses, LOWPASSES(:, :, pages) = planes{4}; end
    lowpassOfChannel{c} = planes{1};
  end
  LOWPASS = dy_give_back(cat(3, lowpassOfChannel{:}), form);
end

%!test
%! ## A ramp along the rows, X(r, c) = c: HOR_DETAIL of scale j is 2*2^j, as
%! ## DYFWD2 gives 2*x(c+d) - 2*x(c); no VER_DETAIL at all; the LOWPASS of
%! ## the last scale lies (2^J - 1)/2 ahead, each scale d/2 more, wherever
%! ## the reach of the filters stays inside.
%! X = repmat(1:64, 30, 1);
%! J = 3;  inside = 16:40;
%! [L, H, V] = dycascade2(X, J);
%! for j = 0:J-1
%!   assert(H(:, inside, j+1), 2 * 2^j * ones(30, numel(inside)));
%! end
%! assert(~any(V(:)));
%! assert(L(:, inside), X(:, inside) + (2^J - 1) / 2);
%!test
%! ## J = 0 returns the matrix and empty pages; a constant has no details,
%! ## the borders included; uint8 gives the bits of double(X).
%! X = uint8(magic(6));
%! [L, H] = dycascade2(X, 0);
%! assert(isequal(L, double(X)) && isequal(size(H), [6 6 0]));
%! [L, H, V] = dycascade2(4 * ones(9, 13), 5);
%! assert(isequal(L, 4 * ones(9, 13)) && ~any(H(:)) && ~any(V(:)));
%! [L, H] = dycascade2(X, 2);
%! [L1, H1] = dycascade2(double(X), 2);
%! assert(isequal(L, L1) && isequal(H, H1));
%!error id=dycascade2:badScaleCount [L, H, V] = dycascade2(magic(8), -1);
%!error id=dycascade2:badShape [L, H, V] = dycascade2(ones(4, 4, 2, 2), 1);
%!error id=dycascade2:badInput [L, H, V] = dycascade2(magic(8), 1, 'TileSize', [0 1]);
%!demo
%! ## The gradient modulus of a disc at the scales 0 to 3: the ring widens
%! ## with the scale and stands 2^j - 1 pixels toward the start.
%! [c, r] = meshgrid(1:96);
%! X = double(hypot(r - 48, c - 48) < 24);
%! [L, H, V] = dycascade2(X, 4);
%! clf;
%! for j = 0:3
%!   subplot(2, 2, j+1);
%!   imagesc(sqrt(H(:, :, j+1).^2 + V(:, :, j+1).^2));  axis image;
%!   title(sprintf('modulus, scale %d', j));
%! end
%! colormap(gray);
