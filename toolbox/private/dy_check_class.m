% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function outputClass = dy_check_class(caller, argName, X, kind)
%DY_CHECK_CLASS  The class of an input of a multiscale function, and what it gives.
%   OUTPUTCLASS = dy_check_class(CALLER, ARGNAME, X, KIND) accepts what imread
%   and audioread return: double, single, uint8, uint16, int16 and logical
%   arrays, full and real. The work is done in double; OUTPUTCLASS is
%   'single' for a single X and 'double' otherwise, so that an integer or
%   logical X gives the results of double(X) bit for bit. Anything else is
%   refused, naming ARGNAME and what would be accepted:
%     CALLER:badClass      another class (int32, char, cell, struct, ...)
%     CALLER:sparseInput   a sparse matrix
%     CALLER:complexInput  a complex array
%   KIND ('image', 'signal' or 'planes') picks the hint for a char argument,
%   most likely a file name.
  accepted = {'double', 'single', 'uint8', 'uint16', 'int16', 'logical'};
  if ~any(strcmp(class(X), accepted))
    if ischar(X) && strcmp(kind, 'image')
      hint = 'to read an image file, use X = imread(FILE)';
    elseif ischar(X) && strcmp(kind, 'signal')
      hint = 'to read a sound file, use X = audioread(FILE)';
    elseif isnumeric(X)
      hint = 'use double(X)';
    else
      hint = 'pass the numeric array itself';
    end
    error([caller ':badClass'], '%s requires %s of class double, single, uint8, uint16, int16 or logical, not %s: %s', ...
          caller, argName, class(X), hint);
  end
  if issparse(X)
    error([caller ':sparseInput'], '%s requires a full %s, not a sparse one: use full(X)', caller, argName);
  end
  if ~isreal(X)
    error([caller ':complexInput'], '%s requires a real %s, not a complex one: use real(X) or abs(X)', caller, argName);
  end
  if isa(X, 'single')
    outputClass = 'single';
  else
    outputClass = 'double';
  end
end
