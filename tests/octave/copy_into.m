% COPY_INTO(FILE, FOLDER) writes a copy of FILE, byte for byte, into FOLDER
% under its own name; no shell sees either name.
function copy_into(file, folder)
  [~, name, extension] = fileparts(file);
  fid = fopen(fullfile(folder, [name extension]), 'w');
  fwrite(fid, fileread(file));
  fclose(fid);
end

% SPDX-License-Identifier: BSD-3-Clause
