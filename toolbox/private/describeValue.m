function text = describeValue(value)
%DESCRIBEVALUE  The name build_plugins calls dy_describe_value by.
%   TEXT = describeValue(VALUE) is dy_describe_value(VALUE).
%
%   See also DY_DESCRIBE_VALUE.
  text = dy_describe_value(value);
end
