% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function dy_print_png(caller, f, file)
%DY_PRINT_PNG  Prints the figure F as a PNG (100 dpi) to FILE, whatever
%   characters FILE holds. Octave's print hands the name of its output to
%   gnuplot (which runs what stands in backquotes outside a quoted string)
%   or to Ghostscript through a shell: the figure is printed under a name
%   of plain characters in a fresh temporary folder and then renamed, or
%   copied byte by byte, to FILE. A temporary folder (TMPDIR) of other
%   characters is refused with CALLER:badFolder (DY_PLAIN_TEMP_NAME); a
%   figure that cannot be written with CALLER:output, naming FILE.
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(graphics_toolkit(), 'gnuplot')
    device = '-dpngcairo';  % drawn by gnuplot itself, no Ghostscript needed
  else
    device = '-dpng';
  end
  scratch = dy_plain_temp_name(caller);
  if ~mkdir(scratch)
    error([caller ':output'], '%s cannot create the temporary folder %s for %s', caller, scratch, file);
  end
  removeScratch = onCleanup(@() removeFolder(scratch));
  printed = fullfile(scratch, 'figure.png');
  print(f, device, '-r100', printed);
  if exist(printed, 'file') ~= 2
    error([caller ':output'], '%s could not draw the figure %s', caller, file);
  end
  [status, message] = rename(printed, file);
  if status ~= 0
    [copied, message] = dy_copy_file(printed, file);
    if ~copied
      error([caller ':output'], '%s cannot write %s: %s', caller, file, message);
    end
  end
end

function removeFolder(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end
