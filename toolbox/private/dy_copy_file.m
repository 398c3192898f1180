% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [ok, message] = dy_copy_file(source, target)
%DY_COPY_FILE  Copies the file SOURCE to the file TARGET (replacing it) by
%   reading and writing its bytes: both names are data, never a command
%   line. OK is false and MESSAGE says why when either file cannot be
%   opened or the bytes cannot all be written; a partly written TARGET is
%   removed.
  ok = false;
  [in, message] = fopen(source, 'r');
  if in < 0
    message = sprintf('cannot read %s: %s', source, message);
    return;
  end
  closeIn = onCleanup(@() fclose(in));
  bytes = fread(in, Inf, 'uint8=>uint8');
  [out, message] = fopen(target, 'w');
  if out < 0
    message = sprintf('cannot write %s: %s', target, message);
    return;
  end
  written = fwrite(out, bytes, 'uint8');
  closed = fclose(out);
  if written ~= numel(bytes) || closed ~= 0
    message = sprintf('cannot write all of %s', target);
    unlink(target);
    return;
  end
  ok = true;
  message = '';
end
