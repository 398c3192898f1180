% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function kind = dy_file_kind(name)
%DY_FILE_KIND  'file', 'dir' or 'none': what NAME is, through stat (no
%   search of the load path, as EXIST does; no wildcard, as DIR and
%   FILEATTRIB have; no shell). A link counts as what it points to.
  kind = 'none';
  if ~ischar(name) || isempty(name)
    return;
  end
  if dy_is_octave()
    [info, err] = stat(name);
    if ~err
      if S_ISDIR(info.mode)
        kind = 'dir';
      else
        kind = 'file';
      end
    end
  elseif isfolder(name)
    kind = 'dir';
  elseif isfile(name)
    kind = 'file';
  end
end
