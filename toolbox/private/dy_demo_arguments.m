% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function outDir = dy_demo_arguments(caller, imageFile, outDir, extra)
%DY_DEMO_ARGUMENTS  The arguments of a demo (CALLER), checked before any
%   work: IMAGEFILE '' (the test image) or the name of an existing file,
%   OUTDIR a folder name ('' or none: out/ in the current folder), which is
%   created; EXTRA, the arguments beyond these two, must be empty. Refusals
%   name the argument or the file: CALLER:badInput (not text, too many
%   arguments), CALLER:badFile (no such file), CALLER:badFolder (OUTDIR
%   cannot be made, or a temporary folder whose name a shell would read).
  if ~isempty(extra)
    error([caller ':badInput'], '%s takes at most two input arguments [IMAGEFILE OUTDIR]', caller);
  end
  if ~isText(imageFile)
    error([caller ':badInput'], '%s requires IMAGEFILE as a file name, or '''' for the test image, not %s', caller, ...
          dy_describe_value(imageFile));
  end
  if ~isempty(imageFile) && exist(imageFile, 'file') ~= 2
    error([caller ':badFile'], '%s cannot find the IMAGEFILE %s', caller, imageFile);
  end
  % The figures go through a temporary file (DY_PRINT_PNG): a temporary
  % folder that would be refused there is refused before any work.
  dy_plain_temp_name(caller);
  if isempty(outDir)
    outDir = fullfile(pwd(), 'out');
  elseif ~isText(outDir)
    error([caller ':badInput'], '%s requires OUTDIR as a folder name, not %s', caller, dy_describe_value(outDir));
  end
  if ~exist(outDir, 'dir')
    [made, message] = mkdir(outDir);
    if ~made
      error([caller ':badFolder'], '%s cannot create the OUTDIR %s: %s', caller, outDir, message);
    end
  end
end

function ok = isText(v)
  ok = ischar(v) && (isrow(v) || isempty(v));
end
