% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [results, varargout] = dyedgesdemo(imageFile, outDir, varargin)
%DYEDGESDEMO  Multiscale edges of a photo, their Lipschitz exponents and the photo rebuilt from them.
%   DYEDGESDEMO                    uses a test image made in code
%   DYEDGESDEMO(IMAGEFILE)         uses an image file, any format IMREAD reads
%   DYEDGESDEMO(IMAGEFILE, OUTDIR) writes into OUTDIR (default: out/ in the
%                                  current folder); pass '' for the test image
%   RESULTS = DYEDGESDEMO(...)     also returns the figures' numbers
%
%   Writes dyedgesdemo.png into OUTDIR: in the first row the gradient
%   modulus at the scales 1, 2 and 3; in the second the edges kept at those
%   scales (DYEDGES2, S.kept); in the third the photo, its edges coloured by
%   their Lipschitz exponent (S.alpha, blue for -1 and below through green
%   for 0 to red for 1 and above) and the photo rebuilt from its modulus
%   maxima at 5 scales (DYMAXIMA2, DYFROMMAXIMA2 with 30 iterations), with
%   its PSNR. Colour images become grey levels. The figure is drawn off
%   screen (in Octave with the gnuplot toolkit when it is there).
%
%   Example
%     r = dyedgesdemo('', tempdir);
%     assert(r.psnr > 29 && r.edges > 0 && exist(r.file, 'file') == 2)
%
%   See also DYEDGES2, DYMAXIMA2, DYFROMMAXIMA2, DYDEMO.
  dy_check_output_count('dyedgesdemo', nargout, {'RESULTS'});
  if nargin < 1, imageFile = ''; end
  if nargin < 2, outDir = ''; end
  outDir = dy_demo_arguments('dyedgesdemo', imageFile, outDir, varargin);
  if isempty(imageFile)
    [c, r] = meshgrid(1:256);
    X = 90 + 0.2 * c + 60 * (hypot(r - 90.3, c - 100.6) < 50) - 50 * (abs(r - 190) < 30 & abs(c - 170) < 55);
    g = exp(-(-8:8) .^ 2 / 18); g = g / sum(g);
    blurred = conv2(g, g, 60 * (hypot(r - 185, c - 60) < 35), 'same');   % a soft edge
    X = X + blurred + 200 * (abs(r - 40) < 0.5 & c > 150);               % and a thin line
    randn('state', 3);
    X = X + 2 * randn(256);
    source = 'test image made in code';
  else
    try
      X = double(imread(imageFile));
    catch err
      error('dyedgesdemo:badFile', 'dyedgesdemo cannot read the IMAGEFILE %s as an image: %s', imageFile, err.message);
    end
    if ndims(X) == 3, X = 0.299 * X(:, :, 1) + 0.587 * X(:, :, 2) + 0.114 * X(:, :, 3); end
    % The maxima at 5 scales need 2*2^4 rows and columns.
    if min(size(X, 1), size(X, 2)) < 32
      error('dyedgesdemo:badFile', 'dyedgesdemo requires an IMAGEFILE of at least 32 rows and columns, not %s: %s', ...
            dy_size_text(size(X)), imageFile);
    end
    source = imageFile;
  end
  [E, S] = dyedges2(X);
  R = dymaxima2(X, 5);
  Y = dyfrommaxima2(R, 'Iterations', 30);
  peak = max(X(:)) - min(X(:));
  if peak == 0, peak = 1; end
  results.psnr = 10 * log10(peak ^ 2 / mean((Y(:) - X(:)) .^ 2));
  results.edges = nnz(E);
  results.maxima = sum(cellfun(@numel, R.index));
  results.alpha = median(S.alpha(E));
  results.source = source;

  setUpOffscreenGraphics();
  f = figure('visible', 'off');
  colormap(gray(256));
  show = find(ismember(S.scales, 1:3));
  for k = 1:numel(show)
    subplot(3, 3, k);
    imagesc(S.modulus(:, :, show(k)));
    axis image off;
    title(sprintf('modulus, scale %d', S.scales(show(k))));
    subplot(3, 3, 3 + k);
    imagesc(~S.kept(:, :, show(k)));
    axis image off;
    title(sprintf('edges kept, scale %d', S.scales(show(k))));
  end
  subplot(3, 3, 7);
  imagesc(X);
  axis image off;
  title('image');
  subplot(3, 3, 8);
  image(exponentPicture(X, E, S.alpha));
  axis image off;
  title('exponent: blue -1, green 0, red 1', 'fontsize', 8);
  subplot(3, 3, 9);
  imagesc(Y);
  axis image off;
  title(sprintf('rebuilt from maxima: %.1f dB', results.psnr), 'fontsize', 8);
  file = fullfile(outDir, 'dyedgesdemo.png');
  set(f, 'paperunits', 'inches', 'paperposition', [0 0 12 12]);
  dy_print_png('dyedgesdemo', f, file);
  close(f);
  results.file = file;
  printf('dyedgesdemo: %s, %d x %d: %d edge pixels, median exponent %.2f; %d maxima rebuild it at %.1f dB\n', ...
         source, size(X, 1), size(X, 2), results.edges, results.alpha, results.maxima, results.psnr);
  if nargout == 0, clear results; end
end

function P = exponentPicture(X, E, alpha)
  % the image dimmed, edge pixels from blue (-1) through green (0) to red (1)
  lo = min(X(:)); hi = max(X(:));
  if hi == lo, hi = lo + 1; end
  grey = 0.35 * (X - lo) / (hi - lo);
  P = repmat(grey, [1 1 3]);
  a = min(max(alpha(E), -1), 1);
  red = max(a, 0); blue = max(-a, 0); green = 1 - abs(a);
  for ch = 1:3
    plane = P(:, :, ch);
    value = {red, green, blue}{ch};
    plane(E) = value;
    P(:, :, ch) = plane;
  end
end

function setUpOffscreenGraphics()
  if ~exist('OCTAVE_VERSION', 'builtin'), return; end
  warning('off', 'Octave:gnuplot-graphics');
  warning('off', 'print:nogs');
  if any(strcmp(available_graphics_toolkits(), 'gnuplot'))
    graphics_toolkit('gnuplot');
  end
end

%!function drop_folder(folder)
%!  confirm_recursive_rmdir(false, 'local');
%!  if exist(folder, 'dir'), rmdir(folder, 's'); end
%!endfunction
%!test
%! ## On an image file: the figure's numbers are those of DYEDGES2 and
%! ## DYMAXIMA2 on the image, and the figure is a PNG file.
%! folder = tempname();  mkdir(folder);
%! cleanup = onCleanup(@() drop_folder(folder));
%! [c, r] = meshgrid(1:64);
%! A = uint8(160 * (hypot(r - 30, c - 34) < 16) + 40);
%! imwrite(A, fullfile(folder, 'disc.png'));
%! printed = evalc('result = dyedgesdemo(fullfile(folder, ''disc.png''), folder);');
%! assert(~isempty(strfind(printed, '64 x 64')));
%! X = double(A);
%! assert(result.edges == nnz(dyedges2(X)) && result.edges > 0);
%! assert(result.maxima == sum(cellfun(@numel, dymaxima2(X, 5).index)));
%! f = fopen(result.file, 'r');  head = fread(f, 8, 'uint8=>uint8').';  fclose(f);
%! assert(isequal(head, uint8([137 80 78 71 13 10 26 10])));
%!error id=dyedgesdemo:badInput dyedgesdemo(1, 2, 3);
%!error <at least 32 rows and columns>
%! folder = tempname();  mkdir(folder);
%! cleanup = onCleanup(@() drop_folder(folder));
%! imwrite(uint8(magic(16)), fullfile(folder, 'small.png'));
%! dyedgesdemo(fullfile(folder, 'small.png'), folder);
%!demo
%! ## The demo's figure: modulus and edges at three scales, the exponents and
%! ## the photo rebuilt from its maxima.
%! result = dyedgesdemo('', tempdir());
%! clf;
%! imshow(imread(result.file));
%! title(sprintf('%d edge pixels, rebuilt at %.1f dB', result.edges, result.psnr));
