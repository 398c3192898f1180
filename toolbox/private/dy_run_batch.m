function outputs = dy_run_batch(caller, fun, nout, args, labels, workers)
%DY_RUN_BATCH  Calls FUN on each job of a batch and collects its outputs.
%   OUTPUTS = DY_RUN_BATCH(CALLER, FUN, NOUT, ARGS, LABELS, WORKERS), with
%   ARGS{a}{k} the a-th argument of job k, gives OUTPUTS{k, o}, the o-th of
%   the NOUT outputs of job k. WORKERS 0 runs the jobs here in turn; a
%   positive number runs them on that many local processes of Octave's
%   parallel package (parcellfun); a pconnections object on the servers of
%   its cluster (netcellfun). Under MATLAB, jobs run in a parfor loop when
%   a pool is open. A job that fails raises CALLER:jobFailed naming it
%   (LABELS{k}); a worker process that ends without an answer raises
%   CALLER:workerDied naming the jobs of the batch.
  count = numel(args{1});
  outputs = cell(count, nout);
  if isnumeric(workers) && workers == 0
    for k = 1:count
      jobArgs = cellfun(@(a) a{k}, args, 'UniformOutput', false);
      try
        [outputs{k, :}] = fun(jobArgs{:});
      catch err
        failed(caller, labels{k}, err.message);
      end
    end
    return;
  end

  if ~dy_is_octave()
    outputs = runParfor(caller, fun, nout, args, labels);
    return;
  end

  % Every output of a failed job is a structure that carries the message.
  handler = @(err, varargin) deal(struct('dyJobFailed', {err.message}));
  results = cell(1, nout);
  try
    if isa(workers, 'pconnections')
      [results{:}] = netcellfun(workers, fun, args{:}, 'UniformOutput', false, 'ErrorHandler', handler);
    else
      [results{:}] = parcellfun(workers, fun, args{:}, 'UniformOutput', false, 'ErrorHandler', handler, ...
                                'VerboseLevel', 0);
    end
  catch err
    error([caller ':workerDied'], '%s: a worker process ended without an answer while serving %s: %s', ...
          caller, strjoin(labels, '; '), err.message);
  end
  for o = 1:nout
    outputs(:, o) = results{o}(:);
  end
  for k = 1:count
    if isstruct(outputs{k, 1}) && isfield(outputs{k, 1}, 'dyJobFailed')
      failed(caller, labels{k}, outputs{k, 1}.dyJobFailed);
    end
  end
end

function failed(caller, label, message)
  error([caller ':jobFailed'], '%s failed on %s: %s', caller, label, message);
end

function outputs = runParfor(caller, fun, nout, args, labels)
  count = numel(args{1});
  outputs = cell(count, nout);
  if isempty(gcp('nocreate'))
    outputs = dy_run_batch(caller, fun, nout, args, labels, 0);
    return;
  end
  messages = cell(count, 1);
  parfor k = 1:count
    jobArgs = cellfun(@(a) a{k}, args, 'UniformOutput', false);
    row = cell(1, nout);
    try
      [row{:}] = fun(jobArgs{:});
    catch err
      messages{k} = err.message;
    end
    outputs(k, :) = row;
  end
  for k = 1:count
    if ~isempty(messages{k})
      failed(caller, labels{k}, messages{k});
    end
  end
end
