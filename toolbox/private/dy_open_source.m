function source = dy_open_source(file, variable)
%DY_OPEN_SOURCE  An input of DYCASCADE2NC: a NetCDF variable, read later
%   strip by strip (DY_READ_ROWS), or an image that IMREAD reads, held.
%   SOURCE.size is [M N].
  dy_check_source(file);
  netcdfError = '';
  try
    info = ncinfo(file);
  catch err
    info = [];
    netcdfError = err.message;
  end
  if ~isempty(info)
    source = struct('kind', 'netcdf', 'file', file, 'variable', pickVariable(info, file, variable), ...
                    'size', [], 'data', []);
    v = info.Variables(strcmp({info.Variables.Name}, source.variable));
    source.size = v.Size;
    return;
  end
  if ~isempty(variable)
    error('dycascade2nc:unreadableFile', 'dycascade2nc cannot read %s as NetCDF (for ''Variable'' %s): %s', ...
          file, variable, netcdfError);
  end
  try
    X = imread(file);
  catch err
    error('dycascade2nc:unreadableFile', 'dycascade2nc cannot read %s as NetCDF or as an image: %s', ...
          file, err.message);
  end
  if ndims(X) ~= 2 || ~(isnumeric(X) || islogical(X))
    error('dycascade2nc:badVariable', ['dycascade2nc requires one channel: %s holds a %s image ' ...
                                       '(use rgb2gray, or one page of it, first)'], file, mat2str(size(X)));
  end
  source = struct('kind', 'image', 'file', file, 'variable', '', 'size', size(X), 'data', double(X));
end

function name = pickVariable(info, file, variable)
  numeric = {'double', 'single', 'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', 'uint64'};
  variables = info.Variables;
  usable = arrayfun(@(v) numel(v.Size) == 2 && any(strcmp(v.Datatype, numeric)), variables);
  if isempty(variable)
    k = find(usable, 1);
    if isempty(k)
      error('dycascade2nc:badVariable', 'dycascade2nc finds no 2D numeric variable in %s', file);
    end
    name = variables(k).Name;
    return;
  end
  k = find(strcmp({variables.Name}, variable), 1);
  if isempty(k)
    error('dycascade2nc:badVariable', 'dycascade2nc finds no variable %s in %s', variable, file);
  end
  if ~usable(k)
    error('dycascade2nc:badVariable', 'dycascade2nc requires a 2D numeric variable: %s in %s is %s of size %s', ...
          variable, file, variables(k).Datatype, mat2str(variables(k).Size));
  end
  name = variable;
end
