function dy_check_source(file)
%DY_CHECK_SOURCE  Refuses an input file that is not there.
  if ~ischar(file) || ~exist(file, 'file') || exist(file, 'dir')
    error('dycascade2nc:missingFile', 'dycascade2nc cannot find the input file %s', file);
  end
end
