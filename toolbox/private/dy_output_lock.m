% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function varargout = dy_output_lock(action, varargin)
%DY_OUTPUT_LOCK  The folder OUTPUT.partial in which DYCASCADE2NC writes an
%   output, and which marks that output busy while the run lives.
%   LOCK = DY_OUTPUT_LOCK('acquire', CALLER, OUTPUT) creates the folder
%   (mkdir is atomic and fails when it exists: of two runs, one gets it) and
%   records in it the run's host, process id, the process's start time and
%   its process-id namespace. LOCK.file is the file to write inside it.
%   A folder left by a run whose
%   process is gone (on this host and namespace: no such process, a process
%   of another start time, a zombie, or this very process, whose calls run
%   in turn) is taken over and its contents removed; a folder of a live run,
%   or of another host or namespace, refuses with CALLER:outputBusy naming
%   OUTPUT and its owner.
%   DY_OUTPUT_LOCK('finish', CALLER, LOCK, OVERWRITE) moves LOCK.file to
%   OUTPUT (without OVERWRITE, never over a file that appeared meanwhile:
%   CALLER:outputExists) and removes the folder; where the move fails, the
%   finished file stays in the folder as finished.nc and the error names it.
%   DY_OUTPUT_LOCK('discard', LOCK) removes the unfinished file, the owner
%   and the folder, but never finished.nc (the cleanup of a run that failed
%   or was interrupted). DY_OUTPUT_LOCK('removeStale', OUTPUT) removes the
%   folder of OUTPUT when its owner is gone, and leaves a live run's alone.
%   NAME = DY_OUTPUT_LOCK('folder', OUTPUT) is the folder's name: OUTPUT's
%   name and '.partial', shortened (a prefix and an MD5 of the name) where
%   the name is too long for a suffix.
%   Names are passed only to builtins that take them as data (mkdir,
%   rename, link, unlink, rmdir, stat, readdir, fopen): no shell.
  switch action
    case 'acquire'
      varargout{1} = acquire(varargin{:});
    case 'finish'
      finish(varargin{:});
    case 'discard'
      lock = varargin{1};
      unlinkName(lock.file);
      unlinkName(dy_join_name(lock.folder, 'owner'));
      removeEmptyFolder(lock.folder);
    case 'removeStale'
      folder = lockFolder(varargin{1});
      if strcmp(dy_file_kind(folder), 'dir') && ~ownerAlive(readOwner(folder), folder)
        removeFolder(folder);
      end
    case 'folder'
      varargout{1} = lockFolder(varargin{1});
  end
end

function lock = acquire(caller, output)
  folder = lockFolder(output);
  for attempt = 1:3
    [made, message] = makeFolder(folder);
    if made
      lock = struct('output', output, 'folder', folder, 'file', dy_join_name(folder, 'output.nc'));
      writeOwner(caller, folder);
      return;
    end
    switch dy_file_kind(folder)
      case 'file'
        error([caller ':badOutput'], ['%s cannot write %s: a file %s is in the way (left by an earlier ' ...
                                      'version of %s?); remove it'], caller, output, folder, caller);
      case 'none'
        error([caller ':badOutput'], '%s cannot create %s for %s: %s', caller, folder, output, message);
    end
    owner = readOwner(folder);
    if ownerAlive(owner, folder)
      busy(caller, output, folder, owner);
    end
    % Stale: moved aside under a name of this process, so that of two runs
    % that both judged it stale only one takes it; then checked again, since
    % a live run may have made the folder anew in between.
    aside = sprintf('%s.stale%d', folder, dy_process('pid'));
    if ~renameName(folder, aside)
      continue;
    end
    if isequal(readOwner(aside), owner)
      removeFolder(aside);
    else
      renameName(aside, folder);
      busy(caller, output, folder, readOwner(folder));
    end
  end
  error([caller ':outputBusy'], '%s cannot take %s for %s: other runs keep creating it', caller, folder, output);
end

function busy(caller, output, folder, owner)
  if isempty(owner.host)
    who = 'a run that is starting';
  else
    who = sprintf('process %d on host %s', owner.pid, owner.host);
  end
  error([caller ':outputBusy'], ['%s will not write %s: %s is writing it (the folder %s; remove it ' ...
                                 'if that run has ended)'], caller, output, who, folder);
end

function finish(caller, lock, overwrite)
  finished = dy_join_name(lock.folder, 'finished.nc');
  if ~renameName(lock.file, finished)
    error([caller ':badOutput'], '%s cannot rename its finished output %s', caller, lock.file);
  end
  if dy_is_octave() && ~overwrite
    % link fails when the output exists: no file that appeared meanwhile is replaced.
    err = link(finished, lock.output);
    if err == 0
      unlinkName(finished);
      removeFolder(lock.folder);
      return;
    end
    if ~strcmp(dy_file_kind(lock.output), 'none')
      error([caller ':outputExists'], ['%s will not overwrite %s: it appeared while this run wrote it ' ...
                                       '(the finished output is kept as %s)'], caller, lock.output, finished);
    end
    % A file system without hard links: a rename, after the check above.
  end
  if ~renameName(finished, lock.output)
    error([caller ':badOutput'], '%s cannot move its finished output to %s (it is kept as %s)', ...
          caller, lock.output, finished);
  end
  removeFolder(lock.folder);
end

function folder = lockFolder(output)
  [parent, name, ext] = fileparts(output);
  name = [name ext];
  if numel(name) > 200
    % Cut at the start of a character (not a UTF-8 continuation byte).
    cut = 180;
    while cut > 1 && bitand(double(name(cut + 1)), 192) == 128
      cut = cut - 1;
    end
    name = [name(1:cut) '~' md5(name)];
  end
  folder = dy_join_name(parent, [name '.partial']);
end

function text = md5(name)
  if dy_is_octave()
    text = hash('md5', name);
  else
    engine = java.security.MessageDigest.getInstance('MD5');
    text = lower(reshape(dec2hex(typecast(engine.digest(uint8(name)), 'uint8'), 2)', 1, []));
  end
end

% Written beside and renamed: a reader finds the owner file whole or not at all.
function writeOwner(caller, folder)
  file = dy_join_name(folder, 'owner');
  fid = fopen([file '.new'], 'w');
  if fid < 0
    removeFolder(folder);
    error([caller ':badOutput'], '%s cannot write %s', caller, file);
  end
  fprintf(fid, '%s\n%d\n%s\n%s\n', dy_process('host'), dy_process('pid'), dy_process('start', dy_process('pid')), ...
          dy_process('space'));
  fclose(fid);
  if ~renameName([file '.new'], file)
    removeFolder(folder);
    error([caller ':badOutput'], '%s cannot write %s', caller, file);
  end
end

function owner = readOwner(folder)
  owner = struct('host', '', 'pid', 0, 'start', '', 'space', '');
  fid = fopen(dy_join_name(folder, 'owner'), 'r');
  if fid < 0
    return;
  end
  lines = {fgetl(fid), fgetl(fid), fgetl(fid), fgetl(fid)};
  fclose(fid);
  if all(cellfun(@ischar, lines(1:3))) && ~isnan(str2double(lines{2}))
    owner = struct('host', lines{1}, 'pid', str2double(lines{2}), 'start', lines{3}, 'space', '');
    if ischar(lines{4})
      owner.space = lines{4};
    end
  end
end

function alive = ownerAlive(owner, folder)
  if isempty(owner.host)
    % No owner yet: a run between its mkdir and its owner file, unless that
    % has lasted a minute.
    alive = ageSeconds(folder) < 60;
  elseif ~strcmp(owner.host, dy_process('host')) || ~strcmp(owner.space, dy_process('space'))
    % Another machine, or another container: its processes cannot be seen.
    alive = true;
  elseif owner.pid == dy_process('pid')
    alive = false;
  else
    alive = dy_process('alive', owner.pid, owner.start);
  end
end

function seconds = ageSeconds(folder)
  seconds = Inf;
  if dy_is_octave()
    [info, err] = stat(folder);
    if ~err
      seconds = time() - info.mtime;
    end
  else
    d = dir(folder);
    if ~isempty(d)
      seconds = (now() - d(1).datenum) * 86400;
    end
  end
end

function [made, message] = makeFolder(folder)
  if dy_is_octave()
    % The builtin behind mkdir: it says 'directory exists' (with success)
    % for a folder that is there, and fails when another process made it
    % between its check and its mkdir. Neither is ours.
    [made, message] = feval('__mkdir__', folder);   % feval: MATLAB parses no name that starts with _
    made = logical(made) && ~strcmp(message, 'directory exists');
  else
    [made, message, id] = mkdir(folder);
    made = logical(made) && ~strcmp(id, 'MATLAB:MKDIR:DirectoryExists');
  end
end

function ok = renameName(from, to)
  if dy_is_octave()
    ok = rename(from, to) == 0;
  else
    ok = java.io.File(from).renameTo(java.io.File(to));
  end
end

function unlinkName(file)
  if dy_is_octave()
    [~, ~] = unlink(file);
  elseif ~strcmp(dy_file_kind(file), 'none')
    java.io.File(file).delete();
  end
end

function removeFolder(folder)
  if ~strcmp(dy_file_kind(folder), 'dir')
    return;
  end
  if dy_is_octave()
    names = readdir(folder);
  else
    listing = dir(folder);
    names = {listing.name};
  end
  for k = 1:numel(names)
    if ~any(strcmp(names{k}, {'.', '..'}))
      unlinkName(dy_join_name(folder, names{k}));
    end
  end
  removeEmptyFolder(folder);
end

function removeEmptyFolder(folder)
  if ~strcmp(dy_file_kind(folder), 'dir')
    return;
  end
  if dy_is_octave()
    [~, ~] = rmdir(folder);
  else
    java.io.File(folder).delete();
  end
end
