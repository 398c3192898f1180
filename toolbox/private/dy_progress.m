% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function progress = dy_progress(progress, varargin)
%DY_PROGRESS  One progress line for a long run, rewritten in place on a
%   terminal; elsewhere (a log file, a pipe) whole lines, every 5 seconds.
%   P = DY_PROGRESS(CALLER, TOTAL, NOUN, QUIET) starts it; P = DY_PROGRESS(P,
%   DONE) reports DONE of TOTAL; DY_PROGRESS(P, 'finish') ends the line.
%   Nothing is printed when QUIET is true, nor before the run has taken a
%   second: short calls stay silent.
  if ischar(progress)
    [total, noun, quiet] = varargin{:};
    progress = struct('caller', progress, 'total', total, 'noun', noun, 'quiet', quiet, ...
                      'start', tic(), 'shown', false, 'lastShown', -Inf, ...
                      'terminal', onTerminal());
    return;
  end
  if progress.quiet
    return;
  end
  elapsed = toc(progress.start);
  if ischar(varargin{1})
    if progress.shown && progress.terminal
      fprintf('\n');
    end
    return;
  end
  done = varargin{1};
  if elapsed < 1 || (elapsed - progress.lastShown < 0.25 + 4.75 * ~progress.terminal && done < progress.total)
    return;
  end
  text = sprintf('%s: %d of %d %s done, %s elapsed', progress.caller, done, progress.total, progress.noun, ...
                 clock_text(elapsed));
  if done > 0 && done < progress.total
    text = [text, sprintf(', about %s left', clock_text(elapsed / done * (progress.total - done)))];
  end
  if progress.terminal
    fprintf('\r%-78s', text);
  else
    fprintf('%s\n', text);
  end
  if exist('fflush', 'builtin') || exist('fflush', 'file')
    fflush(stdout);
  end
  progress.shown = true;
  progress.lastShown = elapsed;
end

function text = clock_text(seconds)
  seconds = round(seconds);
  if seconds >= 3600
    text = sprintf('%d:%02d:%02d', floor(seconds / 3600), floor(mod(seconds, 3600) / 60), mod(seconds, 60));
  else
    text = sprintf('%d:%02d', floor(seconds / 60), mod(seconds, 60));
  end
end

% Standard output is a terminal (Octave on Linux, outside the GUI): where
% /proc/self/fd/1 leads. Anything else, or no way to tell, takes lines.
function yes = onTerminal()
  yes = false;
  if exist('OCTAVE_VERSION', 'builtin') && ~isguirunning()
    [target, err] = readlink('/proc/self/fd/1');
    yes = err == 0 && (strncmp(target, '/dev/pts/', 9) || strncmp(target, '/dev/tty', 8));
  end
end
