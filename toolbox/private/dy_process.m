% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function value = dy_process(what, pid, start)
%DY_PROCESS  This process and others, for the locks of DYCASCADE2NC.
%   DY_PROCESS('pid') and DY_PROCESS('host'): this process's id and host
%   name; DY_PROCESS('space'): its process-id namespace ('' where unknown). DY_PROCESS('start', PID): the start time of process PID as the
%   kernel counts it (Linux /proc; '' where unknown), which tells it from a
%   later process that got the same id. DY_PROCESS('alive', PID, START):
%   true when process PID runs (not a zombie) and, with START given, started
%   then. DY_PROCESS('children', PARENT): the ids of the children of process
%   PARENT (default this one); DY_PROCESS('workers', PARENT) those of them
%   that are worker processes of Octave's parallel package (their command
%   line runs __rfeval_slave__).
  switch what
    case 'pid'
      if dy_is_octave()
        value = getpid();
      else
        value = feature('getpid');
      end
    case 'host'
      if dy_is_octave()
        value = gethostname();
      else
        value = char(java.net.InetAddress.getLocalHost().getHostName());
      end
    case 'space'
      % The process-id namespace (Linux): containers that share a host name
      % and a folder have their own ids.
      value = '';
      if dy_is_octave()
        [target, err] = readlink('/proc/self/ns/pid');
        if ~err
          value = target;
        end
      end
    case 'start'
      [~, fields] = procStat(pid);
      value = '';
      if numel(fields) >= 20
        value = fields{20};
      end
    case 'alive'
      [found, fields] = procStat(pid);
      if found
        value = numel(fields) >= 20 && ~any(strcmp(fields{1}, {'Z', 'X', 'x'})) && ...
                (nargin < 3 || isempty(start) || strcmp(fields{20}, start));
      elseif strcmp(dy_file_kind('/proc/self/stat'), 'file')
        value = false;
      elseif dy_is_octave()
        % No /proc: signal 0 tells whether the process exists.
        [err, message] = kill(pid, 0);
        value = err == 0 || ~isempty(strfind(message, 'not permitted'));
      else
        value = true;
      end
    case {'children', 'workers'}
      value = [];
      if nargin < 2
        pid = dy_process('pid');
      end
      me = pid;
      names = readdir('/proc');
      for k = 1:numel(names)
        p = str2double(names{k});
        if isfinite(p) && p ~= me
          [found, fields] = procStat(p);
          if found && numel(fields) >= 2 && str2double(fields{2}) == me && ...
             (strcmp(what, 'children') || isWorker(p))
            value(end + 1) = p;
          end
        end
      end
  end
end

% The fields of /proc/PID/stat after the command name (state first, then
% the parent, ...; the start time is the 20th of them).
function [found, fields] = procStat(pid)
  found = false;
  fields = {};
  fid = fopen(sprintf('/proc/%d/stat', pid), 'r');
  if fid < 0
    return;
  end
  text = fgetl(fid);
  fclose(fid);
  if ~ischar(text)
    return;
  end
  last = find(text == ')', 1, 'last');
  found = true;
  fields = strsplit(strtrim(text(last + 1:end)), ' ');
end

function yes = isWorker(pid)
  yes = false;
  fid = fopen(sprintf('/proc/%d/cmdline', pid), 'r');
  if fid >= 0
    yes = ~isempty(strfind(char(fread(fid, Inf, 'uint8=>char')'), '__rfeval_slave__'));
    fclose(fid);
  end
end
