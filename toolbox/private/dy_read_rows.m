function X = dy_read_rows(source, firstRow, lastRow)
%DY_READ_ROWS  Rows firstRow .. lastRow of an input, every column, as doubles.
  if strcmp(source.kind, 'netcdf')
    X = double(ncread(source.file, source.variable, [firstRow 1], [lastRow - firstRow + 1, Inf]));
  else
    X = source.data(firstRow:lastRow, :);
  end
end
