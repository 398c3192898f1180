function tf = dy_is_octave()
%DY_IS_OCTAVE  Whether the host is GNU Octave.
  tf = exist('OCTAVE_VERSION', 'builtin') ~= 0;
end
