% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [WRITTEN, varargout] = dycascade2nc(INPUT, J, OUTPUT, varargin)
%DYCASCADE2NC  Forward cascade of images in files, out of core, into NetCDF files.
%   DYCASCADE2NC(INPUT, J, OUTPUT)
%   DYCASCADE2NC(INPUT, J, OUTPUT, Name, Value, ...)
%   WRITTEN = DYCASCADE2NC(...)
%
%   Computes what DYCASCADE2(X, J) gives for the matrix X held in the file
%   INPUT and writes LOWPASS (M-by-N), HOR_DETAIL and VER_DETAIL
%   (M-by-N-by-J) under those names into the NetCDF file OUTPUT. A colour
%   image (M-by-N-by-3, as IMREAD gives it) is transformed channel by
%   channel, as DYCASCADE2 does, and its planes are laid out as DYCASCADE2
%   gives them, colour before scale: LOWPASS M-by-N-by-3 (dimensions row,
%   column, channel) and the details M-by-N-by-3-by-J (row, column,
%   channel, scale). A NetCDF
%   input is read strip by strip (start and count), and the outputs are
%   written tile by tile, so that the memory the run takes is set by the
%   tile size, not by the image. Read back, the planes equal those of
%   DYCASCADE2 on the same data bit for bit.
%
%   Inputs
%     INPUT   a NetCDF file (a 2D variable); an image file that IMREAD
%             reads, grey or colour (M-by-N-by-3); or a cell array of
%             such files.
%     J       the number of scales, a whole number from 1 to 31.
%     OUTPUT  the NetCDF file to write for one INPUT, in a folder that
%             exists (dycascade2nc:missingFolder names one that does not);
%             for a cell array, a folder (created when missing) that
%             receives one file per input, named after it: photo.png gives
%             photo.nc.
%
%   Options
%     'Variable'   the NetCDF variable to read; default: the file's first
%                  variable that is a 2D numeric array.
%     'TileSize'   [TM TN], the tile computed at a time (default [1024
%                  1024]); the input is read a strip of TM rows (and the
%                  halo that J scales need) at a time.
%     'Workers'    0 (default) computes in this process; P > 0 runs the
%                  files of a list (or the tiles of one file) on P local
%                  worker processes of Octave's parallel package
%                  (parcellfun), at most one a core (nproc) and one a job;
%                  the connections that pconnect returns run them on the
%                  servers of its cluster (see the README). For a list,
%                  each worker reads its input and writes its output itself.
%     'Timeout'    seconds that one batch of jobs on local worker processes
%                  may take (default 3600; Inf for no bound): a batch is
%                  2 files a worker for a list, 4 tiles a worker for one
%                  file. When it is exceeded the workers are stopped and the
%                  run ends with dycascade2nc:workerTimeout. (The servers of
%                  a cluster, and MATLAB's workers, are not bounded.)
%     'ImageBudget'  bytes that decoding an image input may take (default
%                  2^31). IMREAD decodes an image whole, about 8 bytes a
%                  pixel: an image whose header gives more pixels than
%                  ImageBudget/8 (the default: 268 million, 16384x16384)
%                  is refused with dycascade2nc:imageTooLarge before it is
%                  decoded. A decoded image is held in its class (uint8: a
%                  byte a pixel) and read into doubles a strip at a time.
%     'Compression'  the NetCDF-4 deflate level of the planes, a whole
%                  number from 0 (none, the fastest) to 9 (default 1, with
%                  the shuffle filter: the best trade of size and time for
%                  wavelet planes; higher levels gain little and cost much
%                  time). Lossless: ncread gives the same bits at any level.
%     'Overwrite'  false (default) refuses an OUTPUT file that exists.
%     'Quiet'      true turns off the progress line (files or tiles done,
%                  elapsed time, estimate) that a run longer than a second
%                  prints: rewritten in place on a terminal, one line every
%                  few seconds when the output goes to a file or a pipe.
%
%   WRITTEN is the name of the file written, or for a list a cell array of
%   the names, in the order of INPUT.
%
%   Each output is written in a folder OUTPUT.partial (a shorter name for
%   a very long OUTPUT) and renamed to OUTPUT when complete: a run that
%   fails leaves no file under the name OUTPUT, and removes the folder. The
%   folder also marks OUTPUT busy: a second run on the same OUTPUT while the
%   first lives is refused at once with dycascade2nc:outputBusy, naming the
%   process and host that write it; the folder of a run that died (its
%   process is gone) is taken over. Without 'Overwrite', the finished file
%   never replaces an OUTPUT that appeared meanwhile. Any file name is
%   taken as data (no shell sees it). Errors carry dycascade2nc:reason and
%   name the file, the tile or the option that failed.
%
%   Example
%     X = uint8(255 * rand(300, 200));
%     imwrite(X, 'noise.png');
%     dycascade2nc('noise.png', 3, 'noise.nc', 'TileSize', [128 128], 'Overwrite', true);
%     [L, H, V] = dycascade2(double(X), 3);
%     isequal(ncread('noise.nc', 'HOR_DETAIL'), H)     % true: the same bits
%
%   See also DYCASCADE2, DYTILE2, NCREAD, NCWRITE, PARCELLFUN.
  caller = 'dycascade2nc';
  dy_check_output_count(caller, nargout, {'WRITTEN'});
  if nargin < 3
    error('dycascade2nc:badInput', 'dycascade2nc requires three input arguments [INPUT J OUTPUT] and options');
  end
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('Variable', '', @(v) ischar(v));
  parser.addParameter('TileSize', [1024 1024]);
  parser.addParameter('Workers', 0);
  parser.addParameter('Overwrite', false);
  parser.addParameter('Quiet', false);
  parser.addParameter('Timeout', 3600);
  parser.addParameter('ImageBudget', 2^31);
  parser.addParameter('Compression', 1);
  try
    parser.parse(varargin{:});
  catch err
    error('dycascade2nc:badInput', '%s', err.message);
  end
  opts = parser.Results;
  opts.TileSize = dy_check_tile_size(caller, opts.TileSize);
  opts.Overwrite = flagOption('Overwrite', opts.Overwrite);
  opts.Quiet = flagOption('Quiet', opts.Quiet);
  opts.Timeout = positiveOption('Timeout', opts.Timeout, 'seconds, Inf for no bound');
  opts.ImageBudget = positiveOption('ImageBudget', opts.ImageBudget, 'bytes');
  opts.Workers = dy_check_workers(caller, opts.Workers);
  level = opts.Compression;
  if ~isnumeric(level) || ~isscalar(level) || ~isreal(level) || ~any(level == 0:9)
    if isnumeric(level) && isscalar(level) && isreal(level)
      given = num2str(level, 17);
    else
      given = sprintf('a %s of size %s', class(level), mat2str(size(level)));
    end
    error('dycascade2nc:badInput', 'dycascade2nc requires ''Compression'' as a whole number from 0 to 9, not %s', ...
          given);
  end
  opts.Compression = double(level);
  most = dy_largest_scale() + 1;
  if ~isnumeric(J) || issparse(J) || ~isscalar(J) || ~isreal(J) || ~isfinite(J) || J < 1 || J > most || J ~= fix(J)
    error('dycascade2nc:badScale', ['dycascade2nc requires a whole number of scales J from 1 to %d ' ...
                                    '(the files hold J pages per detail plane)'], most);
  end
  J = double(J);
  if ~ischar(OUTPUT) || isempty(OUTPUT) || size(OUTPUT, 1) ~= 1
    error('dycascade2nc:badInput', 'dycascade2nc requires OUTPUT as a file name, or a folder for a list');
  end
  dy_load_netcdf(caller);

  if ischar(INPUT) && size(INPUT, 1) == 1
    WRITTEN = oneFile(INPUT, J, OUTPUT, opts);
  elseif iscellstr(INPUT) && all(cellfun(@(f) size(f, 1) == 1, INPUT(:)))
    WRITTEN = fileList(INPUT(:)', J, OUTPUT, opts);
  else
    error('dycascade2nc:badInput', 'dycascade2nc requires INPUT as a file name or a cell array of file names');
  end
end

function value = flagOption(name, value)
  if ~(islogical(value) || isnumeric(value)) || ~isscalar(value) || ~isreal(value) || isnan(value)
    error('dycascade2nc:badInput', 'dycascade2nc requires ''%s'' as true or false, not %s', name, ...
          dy_describe_value(value));
  end
  value = logical(value);
end

function value = positiveOption(name, value, unit)
  if ~isnumeric(value) || ~isscalar(value) || ~isreal(value) || isnan(value) || value <= 0
    error('dycascade2nc:badInput', 'dycascade2nc requires ''%s'' as a number > 0 (%s), not %s', name, unit, ...
          dy_describe_value(value));
  end
  value = double(value);
end

function outputs = fileList(inputs, J, folder, opts)
  caller = 'dycascade2nc';
  switch dy_file_kind(folder)
    case 'file'
      error('dycascade2nc:badInput', ['dycascade2nc requires OUTPUT to be a folder for a list of inputs: ' ...
                                      '%s is a file'], folder);
    case 'none'
      % Created below, once the inputs and outputs have been checked.
  end
  outputs = cell(size(inputs));
  for k = 1:numel(inputs)
    [~, stem] = fileparts(inputs{k});
    outputs{k} = dy_join_name(folder, [stem '.nc']);
    dy_check_source(inputs{k});
  end
  [unique_, first] = unique(outputs);
  if numel(unique_) < numel(outputs)
    twice = setdiff(1:numel(outputs), first);
    error('dycascade2nc:badInput', 'dycascade2nc would write %s for two inputs of the list', outputs{twice(1)});
  end
  for k = 1:numel(inputs)
    checkName(outputs{k});
    checkOutput(inputs{k}, outputs{k}, opts.Overwrite);
  end
  if strcmp(dy_file_kind(folder), 'none')
    [made, message] = mkdir(dy_abs_name(folder));
    if ~made
      error('dycascade2nc:badOutput', 'dycascade2nc cannot create the folder %s: %s', folder, message);
    end
  end

  count = numel(inputs);
  workers = opts.Workers;
  if isa(workers, 'pconnections')
    batch = 2 * numel(workers);
  else
    workers = min(workers, count);
    batch = max(1, 2 * workers);
  end
  progress = dy_progress(caller, count, 'files', opts.Quiet);
  % The job carries only what it needs: the connections are no value a
  % worker can receive.
  options = {'Variable', opts.Variable, 'TileSize', opts.TileSize, 'Overwrite', opts.Overwrite, 'Quiet', true, ...
             'ImageBudget', opts.ImageBudget, 'Compression', opts.Compression};
  run = @(in, out) dycascade2nc(in, J, out, options{:});
  for first = 1:batch:count
    jobs = first:min(first + batch - 1, count);
    labels = cellfun(@(f) ['file ' f], inputs(jobs), 'UniformOutput', false);
    try
      dy_run_batch(caller, run, 1, {inputs(jobs), outputs(jobs)}, labels, workers, opts.Timeout);
    catch err
      % A worker that died or was stopped leaves its output's folder; a
      % live run's folder (a job refused as busy) stays.
      for k = jobs
        dy_output_lock('removeStale', dy_abs_name(outputs{k}));
      end
      rethrow(err);
    end
    progress = dy_progress(progress, jobs(end));
  end
  dy_progress(progress, 'finish');
end

function output = oneFile(input, J, output, opts)
  caller = 'dycascade2nc';
  checkName(output);
  [parent, ~] = fileparts(output);
  if ~isempty(parent) && ~strcmp(dy_file_kind(parent), 'dir')
    error('dycascade2nc:missingFolder', 'dycascade2nc cannot write %s: there is no folder %s', output, parent);
  end
  source = dy_open_source(input, opts.Variable, opts.ImageBudget);
  checkOutput(input, output, opts.Overwrite);
  M = source.size(1);
  N = source.size(2);
  target = dy_abs_name(output);
  lock = dy_output_lock('acquire', caller, target);
  % Whatever ends this call before the finished file has its name (an error,
  % an interrupt) removes the unfinished file and the folder; once it has,
  % nothing (a later run may own a folder of that name by then). The map is
  % a handle: the cleanup sees the flag set after it was made.
  state = containers.Map({'finished'}, {false});
  discard = onCleanup(@() discardUnfinished(lock, state));
  % Another run may have finished OUTPUT between the check and the lock.
  checkOutput(input, output, opts.Overwrite);
  partial = lock.file;
  chunk = [min(opts.TileSize(1), M), min(opts.TileSize(2), N)];
  C = source.channels;
  % Grey: row, column (, scale); colour: row, column, channel (, scale), as
  % DYCASCADE2 lays them out.
  if C == 1
    planeDims = {'row', M, 'column', N};
  else
    planeDims = {'row', M, 'column', N, 'channel', C};
    chunk = [chunk 1];
  end
  packing = {'Format', 'netcdf4', 'Datatype', 'double'};
  if opts.Compression > 0
    packing = [packing, {'DeflateLevel', opts.Compression, 'Shuffle', true}];
  end
  writing(output, @() nccreate(partial, 'LOWPASS', 'Dimensions', planeDims, 'ChunkSize', chunk, packing{:}));
  for name = {'HOR_DETAIL', 'VER_DETAIL'}
    writing(output, @() nccreate(partial, name{1}, 'Dimensions', [planeDims, {'scale', J}], ...
                                 'ChunkSize', [chunk 1], packing{:}));
  end
  writing(output, @() ncwriteatt(partial, '/', 'source', input));
  writing(output, @() ncwriteatt(partial, '/', 'scales', J));

  tiles = dy_tile_grid([M N], opts.TileSize);
  workers = opts.Workers;
  inPlace = isnumeric(workers) && workers == 0;
  progress = dy_progress(caller, C * size(tiles, 1), 'tiles', opts.Quiet);
  done = 0;
  for c = 1:C
    channel = source;
    if C > 1
      channel.data = source.data(:, :, c);
    end
    for r0 = 1:opts.TileSize(1):M
      % One strip of tiles: the rows they depend on, every column.
      stripTiles = find(tiles(:, 1) == r0);
      rowWindow = dytile2(J, [r0, tiles(stripTiles(1), 2), 1, N], [M N]);
      strip = dy_read_rows(channel, rowWindow(1), rowWindow(2));
      batch = dy_batch_size(workers, numel(stripTiles));
      for first = 1:batch:numel(stripTiles)
        jobs = stripTiles(first:min(first + batch - 1, numel(stripTiles)))';
        n = numel(jobs);
        [data, origins] = deal(cell(1, n));
        for i = 1:n
          if inPlace
            data{i} = strip;
            origins{i} = [rowWindow(1) 1];
          else
            w = dytile2(J, tiles(jobs(i), :), [M N]);
            data{i} = strip(w(1) - rowWindow(1) + 1:w(2) - rowWindow(1) + 1, w(3):w(4));
            origins{i} = w([1 3]);
          end
        end
        args = {data, repmat({J}, 1, n), num2cell(tiles(jobs, :), 2)', repmat({[M N]}, 1, n), origins};
        labels = arrayfun(@(k) [dy_tile_label(tiles, k) channelLabel(c, C) ' of ' input], jobs, ...
                          'UniformOutput', false);
        outputs = dy_run_batch(caller, @(d, j, t, s, o) dytile2(d, j, t, s, o), 3, args, labels, workers, ...
                               opts.Timeout);
        for i = 1:n
          t = tiles(jobs(i), :);
          if C == 1
            at = t([1 3]);
            shape = [t(2) - t(1) + 1, t(4) - t(3) + 1, J];
          else
            at = [t([1 3]) c];
            shape = [t(2) - t(1) + 1, t(4) - t(3) + 1, 1, J];
          end
          writing(output, @() ncwrite(partial, 'LOWPASS', outputs{i, 1}, at));
          writing(output, @() ncwrite(partial, 'HOR_DETAIL', reshape(outputs{i, 2}, shape), [at 1]));
          writing(output, @() ncwrite(partial, 'VER_DETAIL', reshape(outputs{i, 3}, shape), [at 1]));
        end
        done = done + n;
        progress = dy_progress(progress, done);
      end
    end
  end
  dy_progress(progress, 'finish');
  dy_output_lock('finish', caller, lock, opts.Overwrite);
  state('finished') = true;
end

function text = channelLabel(c, C)
  text = '';
  if C > 1
    text = sprintf(' (channel %d)', c);
  end
end

% The input as DY_OPEN_SOURCE opens it (a NetCDF variable or a grey image,
% the image budget checked before decoding), or a colour image: M-by-N-by-3
% of a class that DYCASCADE2 takes, held as decoded, one channel made
% double a strip at a time. SOURCE.channels is 1 or 3.
function discardUnfinished(lock, state)
  if ~state('finished')
    dy_output_lock('discard', lock);
  end
end

% A NetCDF call on the unfinished output; its failure names OUTPUT.
function writing(output, call)
  try
    call();
  catch err
    error('dycascade2nc:writeFailed', 'dycascade2nc cannot write %s: %s', output, err.message);
  end
end

% A name the file system can hold: a last part of at most 255 bytes (the
% limit of Linux and of most file systems), not a folder.
function checkName(output)
  [~, name, ext] = fileparts(output);
  if isempty([name ext])
    error('dycascade2nc:badOutput', 'dycascade2nc requires OUTPUT as a file name, not the folder %s', output);
  end
  if numel([name ext]) > 255
    error('dycascade2nc:badOutput', 'dycascade2nc cannot write %s: its name has %d bytes, more than 255', ...
          output, numel([name ext]));
  end
  if strcmp(dy_file_kind(output), 'dir')
    error('dycascade2nc:badOutput', 'dycascade2nc cannot write %s: it is a folder', output);
  end
end

function checkOutput(input, output, overwrite)
  if ~strcmp(dy_file_kind(output), 'none') && ~overwrite
    error('dycascade2nc:outputExists', ...
          'dycascade2nc will not overwrite %s: it exists (give ''Overwrite'', true to replace it)', output);
  end
  if sameFile(input, output)
    error('dycascade2nc:badOutput', 'dycascade2nc cannot write its output over its input %s', input);
  end
end

% The same file under two names (links included): the same device and inode.
function same = sameFile(a, b)
  same = false;
  if dy_is_octave()
    [ia, ea] = stat(a);
    [ib, eb] = stat(b);
    same = ~ea && ~eb && ia.dev == ib.dev && ia.ino == ib.ino;
  elseif isfile(a) && isfile(b)
    [~, ia] = fileattrib(a);
    [~, ib] = fileattrib(b);
    same = strcmp(ia.Name, ib.Name);
  end
end

%!function drop_folder(folder)
%!  confirm_recursive_rmdir(false, 'local');
%!  if exist(folder, 'dir'), rmdir(folder, 's'); end
%!endfunction
%!test
%! ## A NetCDF input and a colour image read back with the bits of DYCASCADE2,
%! ## colour before scale, at any deflate level.
%! folder = tempname();  mkdir(folder);
%! cleanup = onCleanup(@() drop_folder(folder));
%! X = rand(70, 50);
%! if exist('nccreate') == 0
%!   pkg load netcdf;
%! end
%! source = fullfile(folder, 'x.nc');
%! nccreate(source, 'x', 'Dimensions', {'r', 70, 'c', 50});
%! ncwrite(source, 'x', X);
%! out = dycascade2nc(source, 3, fullfile(folder, 'x3.nc'), 'TileSize', [32 32], 'Quiet', true);
%! [L, H, V] = dycascade2(X, 3);
%! assert(isequal(ncread(out, 'LOWPASS'), L) && isequal(ncread(out, 'HOR_DETAIL'), H));
%! assert(isequal(ncread(out, 'VER_DETAIL'), V));
%! RGB = uint8(255 * rand(40, 30, 3));
%! imwrite(RGB, fullfile(folder, 'c.png'));
%! [L, H] = dycascade2(RGB, 2);
%! for level = [0 9]
%!   out = dycascade2nc(fullfile(folder, 'c.png'), 2, fullfile(folder, sprintf('c%d.nc', level)), ...
%!                      'Compression', level, 'Quiet', true);
%!   assert(isequal(ncread(out, 'LOWPASS'), L) && isequal(ncread(out, 'HOR_DETAIL'), H));
%! end
%!test
%! ## A list of inputs gives one file each, named after it, in a folder that
%! ## is created; an existing OUTPUT is kept without 'Overwrite'.
%! folder = tempname();  mkdir(folder);
%! cleanup = onCleanup(@() drop_folder(folder));
%! A = uint8(255 * rand(20, 24));  B = uint8(255 * rand(16, 16));
%! imwrite(A, fullfile(folder, 'a.png'));  imwrite(B, fullfile(folder, 'b.png'));
%! written = dycascade2nc({fullfile(folder, 'a.png'), fullfile(folder, 'b.png')}, 2, fullfile(folder, 'out'), ...
%!                        'Quiet', true);
%! assert(isequal(written, {fullfile(folder, 'out', 'a.nc'), fullfile(folder, 'out', 'b.nc')}));
%! assert(isequal(ncread(written{2}, 'LOWPASS'), dycascade2(B, 2)));
%! try
%!   dycascade2nc(fullfile(folder, 'a.png'), 2, written{1}, 'Quiet', true);
%!   error('served');
%! catch err
%!   assert(strcmp(err.identifier, 'dycascade2nc:outputExists'));
%! end
%! assert(isequal(ncread(written{1}, 'LOWPASS'), dycascade2(A, 2)));
%!error id=dycascade2nc:missingFile dycascade2nc(fullfile(tempname(), 'none.png'), 2, 'o.nc');
%!error id=dycascade2nc:badScale dycascade2nc('a.png', 0, 'o.nc');
%!error id=dycascade2nc:missingFolder
%! folder = tempname();  mkdir(folder);
%! cleanup = onCleanup(@() drop_folder(folder));
%! imwrite(uint8(magic(16)), fullfile(folder, 'm.png'));
%! dycascade2nc(fullfile(folder, 'm.png'), 2, fullfile(folder, 'none', 'm.nc'), 'Quiet', true);
