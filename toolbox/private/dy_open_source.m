% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function source = dy_open_source(file, variable, imageBudget)
%DY_OPEN_SOURCE  An input of DYCASCADE2NC: a NetCDF variable, read later
%   strip by strip (DY_READ_ROWS), or an image that IMREAD reads, held in
%   the class it is stored in (uint8: a byte a pixel), one channel or
%   colour. SOURCE.size is [M N]; SOURCE.channels is 1, or 3 for colour.
%   IMREAD decodes an image whole, even for a region of it (Octave 7.3:
%   GraphicsMagick, at 8 bytes a pixel for its pixel cache, and the image in
%   its class beside): an image whose header gives M*N*8 bytes above
%   IMAGEBUDGET (default 2^31) is refused with dycascade2nc:imageTooLarge
%   before it is decoded.
  if nargin < 3
    imageBudget = 2^31;
  end
  dy_check_source(file);
  where = dy_abs_name(file);
  netcdfError = '';
  try
    info = ncinfo(where);
  catch err
    info = [];
    netcdfError = err.message;
  end
  if ~isempty(info)
    source = struct('kind', 'netcdf', 'file', file, 'path', where, 'variable', pickVariable(info, file, variable), ...
                    'size', [], 'data', [], 'channels', 1);
    v = info.Variables(strcmp({info.Variables.Name}, source.variable));
    source.size = v.Size;
    return;
  end
  if ~isempty(variable)
    error('dycascade2nc:unreadableFile', 'dycascade2nc cannot read %s as NetCDF (for ''Variable'' %s): %s', ...
          file, variable, netcdfError);
  end
  % An absolute name: imread's search of the image path and its tilde
  % expansion then find this very file, and no name is taken for a URL.
  pixels = imagePixels(where);
  if pixels * 8 > imageBudget
    error('dycascade2nc:imageTooLarge', ['dycascade2nc will not decode %s: its %d pixels take about %.3g GB ' ...
                                         'to decode (8 bytes a pixel), over the ''ImageBudget'' of %.3g GB ' ...
                                         '(give a larger one, or convert the image to NetCDF, which is read ' ...
                                         'a strip at a time)'], file, pixels, pixels * 8 / 1e9, imageBudget / 1e9);
  end
  try
    X = imread(where);
  catch err
    error('dycascade2nc:unreadableFile', 'dycascade2nc cannot read %s as NetCDF or as an image: %s', ...
          file, err.message);
  end
  channels = size(X, 3);
  if ndims(X) > 3 || ~(channels == 1 || channels == 3) || ...
     ~any(strcmp(class(X), {'double', 'single', 'uint8', 'uint16', 'int16', 'logical'}))
    error('dycascade2nc:badVariable', ['dycascade2nc requires one channel or colour (M-by-N-by-3): %s holds a ' ...
                                       '%s image of %s'], file, mat2str(size(X)), class(X));
  end
  source = struct('kind', 'image', 'file', file, 'path', where, 'variable', '', 'size', [size(X, 1) size(X, 2)], ...
                  'data', X, 'channels', channels);
end

% The pixels of an image from its header, without decoding it (Octave's
% imfinfo decodes the whole image; the ping of GraphicsMagick reads the
% header). 0 where the header cannot be read: imread then says why.
function pixels = imagePixels(file)
  pixels = 0;
  try
    if dy_is_octave() && exist('__magick_ping__') > 0
      info = feval('__magick_ping__', file, 1);
      pixels = double(info.rows) * double(info.columns);
    else
      info = imfinfo(file);
      pixels = double(info(1).Width) * double(info(1).Height);
    end
  catch
  end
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
