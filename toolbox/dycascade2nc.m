function WRITTEN = dycascade2nc(INPUT, J, OUTPUT, varargin)
%DYCASCADE2NC  Forward cascade of images in files, out of core, into NetCDF files.
%   DYCASCADE2NC(INPUT, J, OUTPUT)
%   DYCASCADE2NC(INPUT, J, OUTPUT, Name, Value, ...)
%   WRITTEN = DYCASCADE2NC(...)
%
%   Computes what DYCASCADE2(X, J) gives for the matrix X held in the file
%   INPUT and writes LOWPASS (M-by-N), HOR_DETAIL and VER_DETAIL
%   (M-by-N-by-J) under those names into the NetCDF file OUTPUT. A NetCDF
%   input is read strip by strip (start and count), and the outputs are
%   written tile by tile, so that the memory the run takes is set by the
%   tile size, not by the image. Read back, the planes equal those of
%   DYCASCADE2 on the same data bit for bit.
%
%   Inputs
%     INPUT   a NetCDF file; an image file that IMREAD reads (one channel:
%             use rgb2gray first for colour); or a cell array of such files.
%     J       the number of scales, a whole number from 1 to 31.
%     OUTPUT  the NetCDF file to write for one INPUT; for a cell array, a
%             folder (created when missing) that receives one file per
%             input, named after it: photo.png gives photo.nc.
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
%                  (parcellfun); the connections that pconnect returns run
%                  them on the servers of its cluster (see the README).
%                  For a list, each worker reads its input and writes its
%                  output itself.
%     'Overwrite'  false (default) refuses an OUTPUT file that exists.
%     'Quiet'      true turns off the progress line (files or tiles done,
%                  elapsed time, estimate) that a run longer than a second
%                  prints.
%
%   WRITTEN is the name of the file written, or for a list a cell array of
%   the names, in the order of INPUT.
%
%   Each output is written under a temporary name (OUTPUT.partial) and
%   renamed when complete: a run that fails leaves no file under the name
%   OUTPUT. Errors name the file, or the tile, that failed.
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
  if nargin < 3
    error('dycascade2nc:badInput', 'dycascade2nc requires three input arguments [INPUT J OUTPUT] and options');
  end
  parser = inputParser();
  parser.FunctionName = caller;
  parser.addParameter('Variable', '', @(v) ischar(v));
  parser.addParameter('TileSize', [1024 1024]);
  parser.addParameter('Workers', 0);
  parser.addParameter('Overwrite', false, @(v) (islogical(v) || isnumeric(v)) && isscalar(v));
  parser.addParameter('Quiet', false, @(v) (islogical(v) || isnumeric(v)) && isscalar(v));
  try
    parser.parse(varargin{:});
  catch err
    error('dycascade2nc:badInput', '%s', err.message);
  end
  opts = parser.Results;
  opts.TileSize = dy_check_tile_size(caller, opts.TileSize);
  opts.Overwrite = logical(opts.Overwrite);
  opts.Quiet = logical(opts.Quiet);
  opts.Workers = dy_check_workers(caller, opts.Workers);
  if ~isnumeric(J) || ~isscalar(J) || ~isreal(J) || ~isfinite(J) || J < 1 || J > 31 || J ~= fix(J)
    error('dycascade2nc:badScale', ['dycascade2nc requires a whole number of scales J from 1 to 31 ' ...
                                    '(the files hold J pages per detail plane)']);
  end
  J = double(J);
  if ~ischar(OUTPUT) || isempty(OUTPUT)
    error('dycascade2nc:badInput', 'dycascade2nc requires OUTPUT as a file name, or a folder for a list');
  end
  dy_load_netcdf(caller);

  if ischar(INPUT)
    WRITTEN = oneFile(INPUT, J, OUTPUT, opts);
  elseif iscellstr(INPUT)
    WRITTEN = fileList(INPUT(:)', J, OUTPUT, opts);
  else
    error('dycascade2nc:badInput', 'dycascade2nc requires INPUT as a file name or a cell array of file names');
  end
end

function outputs = fileList(inputs, J, folder, opts)
  caller = 'dycascade2nc';
  if exist(folder, 'file') && ~exist(folder, 'dir')
    error('dycascade2nc:badInput', 'dycascade2nc requires OUTPUT to be a folder for a list of inputs: %s is a file', ...
          folder);
  end
  outputs = cell(size(inputs));
  for k = 1:numel(inputs)
    [~, stem] = fileparts(inputs{k});
    outputs{k} = fullfile(folder, [stem '.nc']);
    dy_check_source(inputs{k});
  end
  [unique_, first] = unique(outputs);
  if numel(unique_) < numel(outputs)
    twice = setdiff(1:numel(outputs), first);
    error('dycascade2nc:badInput', 'dycascade2nc would write %s for two inputs of the list', outputs{twice(1)});
  end
  for k = 1:numel(inputs)
    checkOutput(inputs{k}, outputs{k}, opts.Overwrite);
  end
  if ~exist(folder, 'dir') && ~mkdir(folder)
    error('dycascade2nc:badOutput', 'dycascade2nc cannot create the folder %s', folder);
  end

  count = numel(inputs);
  workers = opts.Workers;
  if isa(workers, 'pconnections')
    batch = 2 * numel(workers);
  else
    batch = max(1, 2 * workers);
  end
  progress = dy_progress(caller, count, 'files', opts.Quiet);
  % The job carries only what it needs: the connections are no value a
  % worker can receive.
  options = {'Variable', opts.Variable, 'TileSize', opts.TileSize, 'Overwrite', opts.Overwrite, 'Quiet', true};
  run = @(in, out) dycascade2nc(in, J, out, options{:});
  for first = 1:batch:count
    jobs = first:min(first + batch - 1, count);
    labels = cellfun(@(f) ['file ' f], inputs(jobs), 'UniformOutput', false);
    try
      dy_run_batch(caller, run, 1, {inputs(jobs), outputs(jobs)}, labels, workers);
    catch err
      % A worker that died leaves its output under the temporary name.
      for k = jobs
        if exist([outputs{k} '.partial'], 'file')
          delete([outputs{k} '.partial']);
        end
      end
      rethrow(err);
    end
    progress = dy_progress(progress, jobs(end));
  end
  dy_progress(progress, 'finish');
end

function output = oneFile(input, J, output, opts)
  caller = 'dycascade2nc';
  source = dy_open_source(input, opts.Variable);
  checkOutput(input, output, opts.Overwrite);
  M = source.size(1);
  N = source.size(2);
  partial = [output '.partial'];
  if exist(partial, 'file')
    delete(partial);
  end
  removePartial = onCleanup(@() deleteIfPresent(partial));
  chunk = [min(opts.TileSize(1), M), min(opts.TileSize(2), N)];
  nccreate(partial, 'LOWPASS', 'Dimensions', {'row', M, 'column', N}, 'Datatype', 'double', ...
           'Format', 'netcdf4', 'ChunkSize', chunk);
  for name = {'HOR_DETAIL', 'VER_DETAIL'}
    nccreate(partial, name{1}, 'Dimensions', {'row', M, 'column', N, 'scale', J}, 'Datatype', 'double', ...
             'Format', 'netcdf4', 'ChunkSize', [chunk 1]);
  end
  ncwriteatt(partial, '/', 'source', input);
  ncwriteatt(partial, '/', 'scales', J);

  tiles = dy_tile_grid([M N], opts.TileSize);
  workers = opts.Workers;
  inPlace = isnumeric(workers) && workers == 0;
  progress = dy_progress(caller, size(tiles, 1), 'tiles', opts.Quiet);
  done = 0;
  for r0 = 1:opts.TileSize(1):M
    % One strip of tiles: the rows they depend on, every column.
    stripTiles = find(tiles(:, 1) == r0);
    rowWindow = dytile2(J, [r0, tiles(stripTiles(1), 2), 1, N], [M N]);
    strip = dy_read_rows(source, rowWindow(1), rowWindow(2));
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
      labels = arrayfun(@(k) [dy_tile_label(tiles, k) ' of ' input], jobs, 'UniformOutput', false);
      outputs = dy_run_batch(caller, @(d, j, t, s, o) dytile2(d, j, t, s, o), 3, args, labels, workers);
      for i = 1:n
        t = tiles(jobs(i), :);
        shape = [t(2) - t(1) + 1, t(4) - t(3) + 1, J];
        ncwrite(partial, 'LOWPASS', outputs{i, 1}, t([1 3]));
        ncwrite(partial, 'HOR_DETAIL', reshape(outputs{i, 2}, shape), [t([1 3]) 1]);
        ncwrite(partial, 'VER_DETAIL', reshape(outputs{i, 3}, shape), [t([1 3]) 1]);
      end
      done = done + n;
      progress = dy_progress(progress, done);
    end
  end
  dy_progress(progress, 'finish');
  [moved, message] = movefile(partial, output, 'f');
  if ~moved
    error('dycascade2nc:badOutput', 'dycascade2nc cannot write %s: %s', output, message);
  end
end

function checkOutput(input, output, overwrite)
  if exist(output, 'file') && ~overwrite
    error('dycascade2nc:outputExists', ...
          'dycascade2nc will not overwrite %s: it exists (give ''Overwrite'', true to replace it)', output);
  end
  if sameFile(input, output)
    error('dycascade2nc:badOutput', 'dycascade2nc cannot write its output over its input %s', input);
  end
end

function same = sameFile(a, b)
  same = false;
  if exist(a, 'file') && exist(b, 'file')
    [~, ia] = fileattrib(a);
    [~, ib] = fileattrib(b);
    same = isstruct(ia) && isstruct(ib) && strcmp(ia.Name, ib.Name);
  end
end

function deleteIfPresent(file)
  if exist(file, 'file')
    delete(file);
  end
end
