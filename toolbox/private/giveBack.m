function Y = giveBack(Y, form)
%GIVEBACK  A result computed in double, in the class and orientation of the input.
%   Y = giveBack(Y, FORM) turns a 1-by-N signal or an M-by-N-by-C image that
%   was computed from what readSignal, readImage, readSignalPlanes or
%   readImagePlanes returned back into the form the user gave: single for a
%   single input, a column for a column signal. Pages made by newPages are
%   already in that form.
  if ~isa(Y, form.outputClass)
    Y = cast(Y, form.outputClass);
  end
  if form.column
    Y = reshape(Y, [], 1);
  end
end
