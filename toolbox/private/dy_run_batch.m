% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function outputs = dy_run_batch(caller, fun, nout, args, labels, workers, timeout)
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
%   DY_RUN_BATCH(..., TIMEOUT) bounds a batch on local worker processes to
%   TIMEOUT seconds (default Inf: no bound). parcellfun has no time limit
%   and waits for its workers without end, so a watchdog process (a fork of
%   this one) kills the worker processes when the batch takes longer, and
%   the run ends with CALLER:workerTimeout naming the jobs of the batch.
%   Jobs run here (WORKERS 0), on a cluster or under MATLAB have no bound.
  if nargin < 7
    timeout = Inf;
  end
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
  watchdog = [];
  try
    if isa(workers, 'pconnections')
      [results{:}] = netcellfun(workers, fun, args{:}, 'UniformOutput', false, 'ErrorHandler', handler);
    else
      watchdog = startWatchdog(timeout);
      % Interrupted (Ctrl-C), the watchdog must not outlive the batch.
      guard = onCleanup(@() endWatchdog(watchdog));
      % The compiled calls of a local worker take one thread each: the
      % worker processes share the cores already. The job sets that in the
      % worker (dythreads(1), whose 0-fold leaves the arguments as they
      % are): parcellfun's workers are processes of their own, started
      % once and kept, which find only public functions.
      job = @(varargin) fun(varargin{(1:end) + 0 * dythreads(1)});
      [results{:}] = parcellfun(min(workers, count), job, args{:}, 'UniformOutput', false, ...
                                'ErrorHandler', handler, 'VerboseLevel', 0);
      stopWatchdog(watchdog);
    end
  catch err
    if stopWatchdog(watchdog)
      error([caller ':workerTimeout'], ['%s: no answer within the ''Timeout'' of %g s from the worker ' ...
                                        'processes serving %s: they were stopped'], caller, timeout, ...
            strjoin(labels, '; '));
    end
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
      dythreads(1);  % one thread for each worker's compiled calls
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

% A fork of this process that sleeps TIMEOUT seconds, writes a byte to a
% pipe to say that it fires, kills the worker processes of parcellfun
% (children of this process that run __rfeval_slave__) and ends itself
% (SIGKILL: a fork must not run this process's exit handlers). None for an
% infinite TIMEOUT.
function watchdog = startWatchdog(timeout)
  watchdog = [];
  if ~isfinite(timeout)
    return;
  end
  [readEnd, writeEnd] = pipe();
  % The workers that parcellfun forks later inherit the pipe: the client
  % must not wait for an end of file on it.
  fcntl(readEnd, F_SETFL, O_NONBLOCK);
  client = dy_process('pid');
  pid = fork();
  if pid == 0
    fclose(readEnd);
    pause(timeout);
    fwrite(writeEnd, 't');
    fflush(writeEnd);
    killWorkers(client);
    kill(dy_process('pid'), 9);
  end
  fclose(writeEnd);
  % A handle: the cleanup of an interrupted batch sees that it was reaped.
  watchdog = containers.Map({'pid', 'pipe', 'reaped'}, {pid, readEnd, false});
end

% Ends the watchdog; true when it had fired, and then the worker processes
% are gone when this returns.
function fired = stopWatchdog(watchdog)
  fired = false;
  if isempty(watchdog)
    return;
  end
  endWatchdog(watchdog);
  fired = ~isempty(fread(watchdog('pipe'), 1));
  fclose(watchdog('pipe'));
  if fired
    killWorkers(dy_process('pid'));
  end
end

% Kills and reaps the watchdog unless it was reaped already (the process
% id may belong to another process by then).
function endWatchdog(watchdog)
  if ~isempty(watchdog) && ~watchdog('reaped')
    kill(watchdog('pid'), 9);
    waitpid(watchdog('pid'));
    watchdog('reaped') = true;
  end
end

% The worker processes of parcellfun, children of the client, killed; they
% are gone (or zombies) when this returns.
function killWorkers(client)
  children = dy_process('workers', client);
  for p = children
    kill(p, 9);
  end
  for wait = 1:100
    if ~any(arrayfun(@(p) dy_process('alive', p), children))
      break;
    end
    pause(0.02);
  end
end
