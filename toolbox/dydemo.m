% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [results, varargout] = dydemo(imageFile, outDir, varargin)
%DYDEMO  The dyadic wavelet cascade on an image and on a signal, with figures.
%   DYDEMO                    uses a test image made in code
%   DYDEMO(IMAGEFILE)         uses an image file, any format IMREAD reads
%   DYDEMO(IMAGEFILE, OUTDIR) writes into OUTDIR (default: out/ in the
%                             current folder); pass '' for the test image
%   RESULTS = DYDEMO(...)     also returns the printed tables as a struct
%
%   2D part: the image (colour images are turned into grey levels) goes
%   through the forward cascade, DYFWD2 at the scales 0 to 4, each on the
%   LOWPASS of the scale before, and back through two inverse cascades from
%   scale 4 down to 0: the published inverse DYINV2 and the exact inverse
%   DYREC2. For every scale it prints
%     - the round trip of that one scale, DYINV2(DYFWD2(L, j), j) against L:
%       its largest error inside the region where the published inverse is
%       exact to the filters' precision (rows and columns 3*2^j ..
%       size-2*2^j-1) and in the border band outside it; and the largest
%       error of DYREC2(DYFWD2(L, j), j) over every sample, borders included;
%     - the same for the whole inverse cascade down to that scale, whose
%       published exact region is wider at each scale by what the finer
%       scales read, and for the chain of DYREC2 over every sample;
%     - the time per call of DYFWD2, DYINV2 and DYREC2.
%   Errors are relative to the largest magnitude of the image.
%   1D part: the same for a piecewise smooth signal with jumps through DYFWD1,
%   DYINV1 and DYREC1.
%
%   Files written into OUTDIR
%     dydemo_planes.png   LOWPASS, HOR_DETAIL, VER_DETAIL and the gradient
%                         modulus sqrt(HOR_DETAIL.^2 + VER_DETAIL.^2) per scale
%     dydemo_modulus.png  the image and the gradient modulus per scale
%     dydemo_signal.png   the signal, its DETAIL per scale and the errors of
%                         the two reconstructions
%     dydemo_table.txt    the printed tables
%   No display is needed: the figures are drawn off screen (in Octave with
%   the gnuplot toolkit when it is there).
%
%   See also DYCASCADE2, DYICASCADE2, DYFWD2, DYINV2, DYREC2, DYFWD1, DYINV1, DYREC1.
  dy_check_output_count('dydemo', nargout, {'RESULTS'});
  if nargin < 1, imageFile = ''; end
  if nargin < 2, outDir = ''; end
  outDir = dy_demo_arguments('dydemo', imageFile, outDir, varargin);
  J = 5;  % scales 0 .. 4

  setUpOffscreenGraphics();
  tableFile = fullfile(outDir, 'dydemo_table.txt');
  tableId = fopen(tableFile, 'w');
  if tableId < 0, error('dydemo:output', 'dydemo cannot write %s', tableFile); end
  cleanup = onCleanup(@() fclose(tableId));
  say = @(varargin) sayTo(tableId, varargin{:});

  % --- 2D part ----------------------------------------------------------
  if isempty(imageFile)
    X = testImage(256, 256);
    source = 'test image made in code (edges, corners, smooth shading, noise)';
  else
    try
      X = readGrey(imageFile);
    catch err
      error('dydemo:badFile', 'dydemo cannot read the IMAGEFILE %s as an image: %s', imageFile, err.message);
    end
    source = imageFile;
  end
  [M, N] = size(X);
  say('dydemo: %s, %d x %d\n\n', source, M, N);
  results.image = runCascade2(X, J, say);
  writePlanesFigure(X, results.image.planes, fullfile(outDir, 'dydemo_planes.png'));
  writeModulusFigure(X, results.image.planes, fullfile(outDir, 'dydemo_modulus.png'));

  % --- 1D part ----------------------------------------------------------
  x = piecewiseSignal(1024);
  say('\ndydemo: piecewise smooth signal with jumps, 1 x %d\n\n', numel(x));
  results.signal = runCascade1(x, J, say);
  writeSignalFigure(x, results.signal, fullfile(outDir, 'dydemo_signal.png'));

  results.files = {fullfile(outDir, 'dydemo_planes.png'), fullfile(outDir, 'dydemo_modulus.png'), ...
                   fullfile(outDir, 'dydemo_signal.png'), tableFile};
  say('\nwrote %s\n', strjoin(results.files, ', '));
  if nargout == 0, clear results; end
end

% ------------------------------------------------------------------------
function r = runCascade2(X, J, say)
  [M, N] = size(X);
  scaleOf = max(abs(X(:)));
  if scaleOf == 0, scaleOf = 1; end
  reps = 5;
  lowpass = cell(1, J + 1);  % lowpass{j+1} is the input of scale j
  lowpass{1} = X;
  planes = struct('L', {}, 'H', {}, 'V', {});
  fwdTime = zeros(1, J);
  for j = 0:J-1
    [L, H, V, fwdTime(j+1)] = timedCall(reps, @() dyfwd2(lowpass{j+1}, j), 3);
    planes(j+1).L = L; planes(j+1).H = H; planes(j+1).V = V;
    lowpass{j+2} = L;
  end

  % Inverse cascade from the coarsest scale down. The exact region of the
  % cascade down to scale j: each scale's own band (3*2^j before, 2*2^j
  % after), widened by the reach of the LOWPASS filter of the finer scales
  % (2*2^j before, 2^j after).
  invTime = zeros(1, J); recTime = zeros(1, J);
  stepIn = zeros(1, J); stepOut = zeros(1, J); stepExact = zeros(1, J);
  cascIn = zeros(1, J); cascOut = zeros(1, J); cascExact = zeros(1, J);
  regionLo = zeros(1, J); regionHi = zeros(1, J);
  rebuilt = lowpass{J + 1};
  exact = lowpass{J + 1};
  lo = 0; hi = 0;
  for j = J-1:-1:0
    d = 2^j;
    step = dyinv2(planes(j+1).L, planes(j+1).H, planes(j+1).V, j);
    [stepIn(j+1), stepOut(j+1)] = splitError(step - lowpass{j+1}, 3*d, 2*d, scaleOf);
    step = dyrec2(planes(j+1).L, planes(j+1).H, planes(j+1).V, j);
    stepExact(j+1) = maxOf(abs(step - lowpass{j+1})) / scaleOf;
    [rebuilt, invTime(j+1)] = timedCall(reps, @() dyinv2(rebuilt, planes(j+1).H, planes(j+1).V, j), 1);
    [exact, recTime(j+1)] = timedCall(reps, @() dyrec2(exact, planes(j+1).H, planes(j+1).V, j), 1);
    cascExact(j+1) = maxOf(abs(exact - lowpass{j+1})) / scaleOf;
    if j == J-1
      lo = 3*d; hi = 2*d;
    else
      lo = max(3*d, lo + 2*d); hi = max(2*d, hi + d);
    end
    regionLo(j+1) = lo; regionHi(j+1) = hi;
    [cascIn(j+1), cascOut(j+1)] = splitError(rebuilt - lowpass{j+1}, lo, hi, scaleOf);
  end

  say('2D round trip, errors relative to max|X|. Published inverse (dyinv2): one scale j is exact for\n');
  say('3*2^j <= r < M-2*2^j, the same for c; the cascade down to scale j for a <= r < M-b, a <= c < N-b,\n');
  say('a and b as listed. Exact inverse (dyrec2): the largest error over every sample, borders included.\n');
  say('%5s %7s | %32s | %43s | %27s\n', '', '', 'one scale', 'cascade down to this scale', ...
      'time per call [ms]');
  say('%5s %7s | %10s %10s %10s | %4s %4s %11s %10s %10s | %8s %8s %9s\n', 'scale', 'spacing', 'inside', ...
      'border', 'exact', 'a', 'b', 'inside', 'border', 'exact', 'dyfwd2', 'dyinv2', 'dyrec2');
  for j = 0:J-1
    say('%5d %7d | %10.2e %10.2e %10.2e | %4d %4d %11s %10.2e %10.2e | %8.3f %8.3f %9.3f\n', j, 2^j, ...
        stepIn(j+1), stepOut(j+1), stepExact(j+1), regionLo(j+1), regionHi(j+1), formatError(cascIn(j+1)), ...
        cascOut(j+1), cascExact(j+1), 1e3*fwdTime(j+1), 1e3*invTime(j+1), 1e3*recTime(j+1));
  end
  r = struct('planes', planes, 'stepInside', stepIn, 'stepBorder', stepOut, 'stepExact', stepExact, ...
             'cascadeInside', cascIn, 'cascadeBorder', cascOut, 'cascadeExact', cascExact, ...
             'regionBefore', regionLo, 'regionAfter', regionHi, 'forwardSeconds', fwdTime, ...
             'inverseSeconds', invTime, 'exactSeconds', recTime);
end

function r = runCascade1(x, J, say)
  N = numel(x);
  scaleOf = max(abs(x));
  reps = 20;
  lowpass = zeros(J + 1, N);
  lowpass(1, :) = x;
  detail = zeros(J, N);
  fwdTime = zeros(1, J);
  for j = 0:J-1
    [L, D, fwdTime(j+1)] = timedCall(reps, @() dyfwd1(lowpass(j+1, :), j), 2);
    lowpass(j+2, :) = L; detail(j+1, :) = D;
  end
  invTime = zeros(1, J); recTime = zeros(1, J);
  stepIn = zeros(1, J); stepOut = zeros(1, J); cascIn = zeros(1, J); cascOut = zeros(1, J);
  stepExact = zeros(1, J); cascExact = zeros(1, J);
  rebuilt = lowpass(J + 1, :);
  exact = lowpass(J + 1, :);
  lo = 0; hi = 0;
  for j = J-1:-1:0
    d = 2^j;
    step = dyinv1(lowpass(j+2, :), detail(j+1, :), j);
    [stepIn(j+1), stepOut(j+1)] = splitError(step - lowpass(j+1, :), 3*d, 2*d, scaleOf);
    stepExact(j+1) = max(abs(dyrec1(lowpass(j+2, :), detail(j+1, :), j) - lowpass(j+1, :))) / scaleOf;
    [rebuilt, invTime(j+1)] = timedCall(reps, @() dyinv1(rebuilt, detail(j+1, :), j), 1);
    [exact, recTime(j+1)] = timedCall(reps, @() dyrec1(exact, detail(j+1, :), j), 1);
    cascExact(j+1) = max(abs(exact - lowpass(j+1, :))) / scaleOf;
    if j == J-1
      lo = 3*d; hi = 2*d;
    else
      lo = max(3*d, lo + 2*d); hi = max(2*d, hi + d);
    end
    [cascIn(j+1), cascOut(j+1)] = splitError(rebuilt - lowpass(j+1, :), lo, hi, scaleOf);
  end
  say('1D round trip, errors relative to max|x|; regions as in the 2D table, k in place of r and c\n');
  say('%5s %7s | %32s | %32s | %27s\n', '', '', 'one scale', 'cascade down to here', 'time per call [ms]');
  say('%5s %7s | %10s %10s %10s | %10s %10s %10s | %8s %8s %9s\n', 'scale', 'spacing', 'inside', 'border', ...
      'exact', 'inside', 'border', 'exact', 'dyfwd1', 'dyinv1', 'dyrec1');
  for j = 0:J-1
    say('%5d %7d | %10.2e %10.2e %10.2e | %10.2e %10.2e %10.2e | %8.4f %8.4f %9.4f\n', j, 2^j, stepIn(j+1), ...
        stepOut(j+1), stepExact(j+1), cascIn(j+1), cascOut(j+1), cascExact(j+1), 1e3*fwdTime(j+1), ...
        1e3*invTime(j+1), 1e3*recTime(j+1));
  end
  r = struct('detail', detail, 'lowpass', lowpass, 'rebuilt', rebuilt, 'exact', exact, 'stepInside', stepIn, ...
             'stepBorder', stepOut, 'stepExact', stepExact, 'cascadeInside', cascIn, 'cascadeBorder', cascOut, ...
             'cascadeExact', cascExact, 'forwardSeconds', fwdTime, 'inverseSeconds', invTime, ...
             'exactSeconds', recTime);
end

% Largest error inside the region that leaves `before` rows/columns (or
% samples) at the start and `after` at the end of each axis, and outside it.
function [inside, border] = splitError(E, before, after, scaleOf)
  E = abs(E) / scaleOf;
  mask = false(size(E));
  if isvector(E) && size(E, 1) == 1
    mask(1, before+1:end-after) = true;
  else
    mask(before+1:end-after, before+1:end-after) = true;
  end
  inside = maxOf(E(mask));
  border = maxOf(E(~mask));
end

function text = formatError(e)
  if isnan(e), text = 'no region'; else, text = sprintf('%.2e', e); end
end

function m = maxOf(v)
  if isempty(v), m = NaN; else, m = max(v(:)); end
end

% Calls f reps times; returns its first `count` outputs and the median time.
function varargout = timedCall(reps, f, count)
  out = cell(1, count);
  t = zeros(1, reps);
  for k = 1:reps
    start = tic;
    [out{:}] = f();
    t(k) = toc(start);
  end
  varargout = [out, {median(t)}];
end

% ------------------------------------------------------------------------
function X = testImage(M, N)
  [c, r] = meshgrid((0:N-1) / N, (0:M-1) / M);
  X = 0.25 + 0.35 * c .* (1 - r) + 0.08 * cos(2 * pi * 1.5 * r) .* sin(pi * c);  % smooth shading
  X(r > 0.12 & r < 0.45 & c > 0.10 & c < 0.48) = 0.92;                          % rectangle: edges, corners
  X((r - 0.70).^2 + (c - 0.30).^2 < 0.17^2) = 0.08;                             % disc: curved edge
  X(r > 0.55 & r < 0.92 & c > 0.58 & (c - 0.58) < (r - 0.55) * 1.1) = 0.75;     % triangle: slanted edge
  X(r > 0.12 & r < 0.40 & c > 0.62 & c < 0.90 & mod(floor(r * 16) + floor(c * 16), 2) == 0) = 0.55;  % checks
  state = randn('state');
  randn('state', 7);
  X = X + 0.015 * randn(M, N);                                                  % noise
  randn('state', state);
end

function X = readGrey(file)
  [A, map] = imread(file);
  if ~isempty(map)
    A = ind2rgb(A, map);
  end
  if isinteger(A)
    A = double(A) / double(intmax(class(A)));
  else
    A = double(A);
  end
  if ndims(A) == 3
    if size(A, 3) >= 3
      A = 0.2989 * A(:, :, 1) + 0.5870 * A(:, :, 2) + 0.1140 * A(:, :, 3);
    else
      A = A(:, :, 1);  % grey with alpha
    end
  end
  X = A;
end

function x = piecewiseSignal(N)
  t = (0:N-1) / N;
  x = sin(2 * pi * 3 * t);                        % smooth
  x(t >= 0.20 & t < 0.40) = 1.5 - 2 * t(t >= 0.20 & t < 0.40);    % jump, then a ramp
  x(t >= 0.40 & t < 0.55) = -0.8;                 % jump to a plateau
  s = t(t >= 0.55 & t < 0.80);
  x(t >= 0.55 & t < 0.80) = 4 * (s - 0.675).^2;   % jump to a parabola
  x(t >= 0.80) = exp(-8 * (t(t >= 0.80) - 0.80)) - 0.3;  % jump to a decay
  x(round(0.9 * N)) = x(round(0.9 * N)) + 1;      % a single spike
end

% ------------------------------------------------------------------------
function setUpOffscreenGraphics()
  if ~exist('OCTAVE_VERSION', 'builtin'), return; end
  warning('off', 'Octave:gnuplot-graphics');
  warning('off', 'print:nogs');
  if any(strcmp(available_graphics_toolkits(), 'gnuplot'))
    graphics_toolkit('gnuplot');
  end
end

function printPng(f, file, pixelsWide, pixelsHigh)
  set(f, 'paperunits', 'inches', 'paperposition', [0 0 pixelsWide pixelsHigh] / 100);
  closeFigure = onCleanup(@() close(f));
  dy_print_png('dydemo', f, file);
end

% Axes k (row by row) of a rows x cols grid, with room for a title above.
function ax = tile(rows, cols, k, titleSpace)
  r = floor((k - 1) / cols); c = mod(k - 1, cols);
  w = 1 / cols; h = 1 / rows;
  ax = axes('position', [c * w + 0.01 * w, 1 - (r + 1) * h + 0.01 * h, 0.98 * w, h * (0.99 - titleSpace)]);
end

function showPlane(P, label, symmetric)
  if symmetric
    m = max(abs(P(:)));
    if m == 0, m = 1; end
    imagesc(P, [-m m]);
  else
    imagesc(P);
  end
  axis image off;
  title(label, 'interpreter', 'none');
end

function writePlanesFigure(X, planes, file)
  J = numel(planes);
  f = figure('visible', 'off');
  colormap(gray(256));
  labels = {'LOWPASS', 'HOR_DETAIL', 'VER_DETAIL', 'modulus'};
  for j = 0:J-1
    p = planes(j+1);
    shown = {p.L, p.H, p.V, sqrt(p.H.^2 + p.V.^2)};
    for k = 1:4
      tile(J, 4, 4*j + k, 0.2);
      showPlane(shown{k}, sprintf('%s, scale %d', labels{k}, j), k == 2 || k == 3);
    end
  end
  printPng(f, file, 1000, 250 * J * size(X, 1) / size(X, 2));
end

function writeModulusFigure(X, planes, file)
  J = numel(planes);
  f = figure('visible', 'off');
  colormap(gray(256));
  columns = ceil((J + 1) / 2);
  tile(2, columns, 1, 0.14);
  showPlane(X, 'image', false);
  for j = 0:J-1
    p = planes(j+1);
    tile(2, columns, j + 2, 0.14);
    showPlane(sqrt(p.H.^2 + p.V.^2), sprintf('gradient modulus, scale %d', j), false);
  end
  printPng(f, file, 360 * columns, 2 * 360 * size(X, 1) / size(X, 2));
end

function writeSignalFigure(x, r, file)
  J = size(r.detail, 1);
  N = numel(x);
  f = figure('visible', 'off');
  rows = J + 2;
  h = 0.86 / rows;
  place = @(k) axes('position', [0.08, 0.97 - k * h, 0.88, 0.62 * h]);
  place(1); plot(x, 'k'); xlim([1 N]); set(gca, 'xticklabel', {});
  title('piecewise smooth signal with jumps');
  for j = 0:J-1
    place(j + 2); plot(r.detail(j+1, :), 'b'); xlim([1 N]); set(gca, 'xticklabel', {});
    title(sprintf('DETAIL, scale %d (dyfwd1)', j));
  end
  place(rows);
  semilogy(max(abs(r.rebuilt - x) / max(abs(x)), 1e-17), 'r', max(abs(r.exact - x) / max(abs(x)), 1e-17), 'b');
  xlim([1 N]); ylim([1e-17 10]);
  set(gca, 'ytick', [1e-15 1e-10 1e-5 1]);
  title('|cascade - signal| / max|signal|, floored at 1e-17: dyinv1 (red), dyrec1 (blue)');
  printPng(f, file, 900, 150 * rows);
end

function sayTo(tableId, varargin)
  fprintf(varargin{:});
  fprintf(tableId, varargin{:});
end

%!function drop_folder(folder)
%!  confirm_recursive_rmdir(false, 'local');
%!  if exist(folder, 'dir'), rmdir(folder, 's'); end
%!endfunction
%!test
%! ## On an image file: the planes of its table are the chain of DYFWD2 on
%! ## the image in [0, 1], bit for bit, and the printed tables are the table
%! ## file.
%! folder = tempname();  mkdir(folder);
%! cleanup = onCleanup(@() drop_folder(folder));
%! [c, r] = meshgrid(1:80);
%! A = uint8(200 * (hypot(r - 40, c - 44) < 20) + 20);
%! imwrite(A, fullfile(folder, 'disc.png'));
%! printed = evalc('result = dydemo(fullfile(folder, ''disc.png''), fullfile(folder, ''out''));');
%! L = double(A) / 255;
%! for j = 0:4
%!   [L, H, V] = dyfwd2(L, j);
%!   p = result.image.planes(j+1);
%!   assert(isequal(p.L, L) && isequal(p.H, H) && isequal(p.V, V));
%! end
%! assert(strcmp(strtrim(fileread(fullfile(folder, 'out', 'dydemo_table.txt'))), strtrim(printed)));
%!error id=dydemo:badInput dydemo(1, 2, 3);
%!error id=dydemo:badFile dydemo(fullfile(tempname(), 'none.png'), tempname());
%!error id=dydemo:badOutput [a, b] = dydemo();
%!demo
%! ## The demo's figure of the gradient modulus per scale, drawn off screen
%! ## into a folder and shown here.
%! folder = fullfile(tempdir(), 'dydemo');
%! result = dydemo('', folder);
%! clf;
%! imshow(imread(result.files{2}));
%! title(sprintf('dydemo: the figures and the table are in %s', folder));
