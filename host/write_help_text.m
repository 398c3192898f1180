% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function write_help_text(mfile, header)
%WRITE_HELP_TEXT  The help text of an M-file as the doc string of a native entry point.
%   WRITE_HELP_TEXT(MFILE, HEADER) writes HEADER, a C++ header that defines
%   DY_HELP_TEXT as a string literal holding the text Octave's help prints
%   for MFILE (get_help_text_from_file), byte for byte. host/host_entry.h
%   gives it to the DEFUN_DLD entry point, so that `help NAME` prints the
%   M-file's text when Octave loads NAME.oct. Run by the CMake build and by
%   build_plugins under Octave.
  % Octave finds the file from an absolute name only.
  [text, format] = get_help_text_from_file(make_absolute_filename(mfile));
  if isempty(text)
    error('write_help_text:noHelp', 'write_help_text finds no help text in %s (%s)', mfile, format);
  end
  bytes = double(text);
  pieces = cell(1, numel(bytes));
  for k = 1:numel(bytes)
    c = bytes(k);
    if c == double('\') || c == double('"')
      pieces{k} = ['\' char(c)];
    elseif c == 10
      pieces{k} = sprintf('\\n"\n    "');
    elseif c < 32 || c > 126
      pieces{k} = sprintf('\\%03o', c);
    else
      pieces{k} = char(c);
    end
  end
  body = ['    "' [pieces{:}] '"'];
  fid = fopen(header, 'w');
  if fid < 0
    error('write_help_text:badFile', 'write_help_text cannot write %s', header);
  end
  closer = onCleanup(@() fclose(fid));
  [~, name, extension] = fileparts(mfile);
  fprintf(fid, '// The help text of %s%s, made by host/write_help_text.m.\n', name, extension);
  fprintf(fid, '#define DY_HELP_TEXT \\\n%s\n', strrep(body, sprintf('\n'), sprintf(' \\\n')));
end
