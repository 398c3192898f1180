% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = dy_read_rows(source, firstRow, lastRow)
%DY_READ_ROWS  Rows firstRow .. lastRow of an input, every column, as doubles
%   (an image is held in the class it was stored in: only the strip becomes
%   doubles). A NetCDF read that fails raises dycascade2nc:unreadableFile
%   naming the file.
  if strcmp(source.kind, 'netcdf')
    try
      X = ncread(source.path, source.variable, [firstRow 1], [lastRow - firstRow + 1, Inf]);
    catch err
      error('dycascade2nc:unreadableFile', 'dycascade2nc cannot read rows %d to %d of %s in %s: %s', ...
            firstRow, lastRow, source.variable, source.file, err.message);
    end
    X = double(X);
  else
    X = double(source.data(firstRow:lastRow, :));
  end
end
