% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_threads()
% Threads inside the compiled calls: dythreads sets and reports the count
% through DY_NUM_THREADS and refuses what is no count; every compiled
% function gives the bits of one thread for 2, 3, 8 and all threads
% (check_thread_bits); the local worker processes of 'Workers' take one
% thread each and serve the same bits after the client made threaded
% calls; and a fork of a process that made threaded calls makes them
% again, with the same bits, and ends.
  saved = getenv('DY_NUM_THREADS');
  restore = onCleanup(@() setenv('DY_NUM_THREADS', saved));
  count_set_and_reported();
  failures = check_thread_bits([2 3 8 nproc()]);
  assert(isempty(failures), 'test_threads: %s', strjoin(failures, '; '));
  workers_take_one_thread();
  fork_after_threaded_calls();
  printf('test_threads: passed\n');
end

function count_set_and_reported()
  unsetenv('DY_NUM_THREADS');
  assert(dythreads() == min(nproc(), 1024), 'the default is the affinity (nproc)');
  assert(dythreads(3) == nproc(), 'dythreads(N) returns the count before');
  assert(strcmp(getenv('DY_NUM_THREADS'), '3') && dythreads() == 3, 'dythreads(3) sets DY_NUM_THREADS');
  assert(dythreads(int8(5)) == 3 && dythreads() == 5, 'an integer class is a count');
  assert(dythreads(0) == 5 && isempty(getenv('DY_NUM_THREADS')) && dythreads() == nproc(), ...
         'dythreads(0) returns to the default');
  % What the environment holds, as the compiled calls read it.
  cases = {'1024', 1024, ''; '7', 7, ''; '0', [], 'dythreads:badVariable'; '1025', [], 'dythreads:badVariable'
           'four', [], 'dythreads:badVariable'; ' 4', [], 'dythreads:badVariable'; '2.5', [], 'dythreads:badVariable'};
  for k = 1:size(cases, 1)
    setenv('DY_NUM_THREADS', cases{k, 1});
    if isempty(cases{k, 3})
      assert(dythreads() == cases{k, 2}, 'DY_NUM_THREADS "%s"', cases{k, 1});
    else
      try
        dythreads();
        error('test_threads:served', 'DY_NUM_THREADS "%s" was served', cases{k, 1});
      catch err
        assert(strcmp(err.identifier, cases{k, 3}) && ~isempty(strfind(err.message, 'DY_NUM_THREADS')), ...
               'DY_NUM_THREADS "%s": %s %s', cases{k, 1}, err.identifier, err.message);
      end
      % The compiled calls take the default and serve.
      [l, d] = dyfwd1(1:8, 1);
      assert(isequal(size(l), [1 8]));
    end
  end
  unsetenv('DY_NUM_THREADS');
end

% The worker processes of parcellfun, started after the client made
% threaded calls, serve the client's bits; parcellfun keeps them for the
% calls that follow, which see the count dy_run_batch gave them.
function workers_take_one_thread()
  if isempty(which('parcellfun'))
    pkg('load', 'parallel');
  end
  dythreads(8);
  rand('state', 3);
  X = rand(600, 520);
  [L, H, V] = dycascade2(X, 3);
  [Lw, Hw, Vw] = dycascade2(X, 3, 'TileSize', [300 260], 'Workers', 2, 'Quiet', true, 'Timeout', 120);
  assert(isequal(typecast([L(:); H(:); V(:)], 'uint64'), typecast([Lw(:); Hw(:); Vw(:)], 'uint64')), ...
         'the workers'' tiles differ from the client''s cascade');
  seen = pararrayfun(2, @(k) str2double(getenv('DY_NUM_THREADS')), 1:4, 'VerboseLevel', 0);
  assert(all(seen == 1), 'the worker processes hold DY_NUM_THREADS %s', mat2str(seen));
  assert(dythreads() == 8, 'the client''s count changed');
  dythreads(0);
end

function fork_after_threaded_calls()
  dythreads(8);
  rand('state', 4);
  X = rand(900, 800);
  [L, H, V] = dycascade2(X, 4);
  expected = typecast([L(:); H(:); V(:)], 'uint64');
  [readEnd, writeEnd] = pipe();
  pid = fork();
  if pid == 0
    % The fork: threaded calls again, the answer in one byte, and an end
    % without this process's exit handlers.
    fclose(readEnd);
    answer = 'e';
    try
      [l, h, v] = dycascade2(X, 4);
      y = dyrec2(l, h(:, :, 1), v(:, :, 1), 0);
      answer = char('n' + ('y' - 'n') * (isequal(typecast([l(:); h(:); v(:)], 'uint64'), expected) && ...
                                         isequal(size(y), size(X))));
    catch
    end
    fwrite(writeEnd, answer);
    fflush(writeEnd);
    kill(getpid(), 9);
  end
  fclose(writeEnd);
  % The fork ends itself once it has answered; one that hangs is ended
  % after 60 s.
  ended = false;
  for wait = 1:1200
    if waitpid(pid, WNOHANG) == pid
      ended = true;
      break;
    end
    pause(0.05);
  end
  if ~ended
    kill(pid, 9);
    waitpid(pid);
  end
  answer = fread(readEnd, 1);
  fclose(readEnd);
  dythreads(0);
  assert(ended && ~isempty(answer), 'the fork made no answer within 60 s');
  assert(char(answer) == 'y', 'the fork''s threaded calls gave %s', ifelse(char(answer) == 'n', 'other bits', ...
                                                                          'an error'));
end
