function varargout = dy_unpack(c)
%DY_UNPACK  The elements of the cell C as separate outputs.
  varargout = c;
end
