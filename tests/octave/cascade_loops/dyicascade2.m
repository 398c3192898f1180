function ARRAY_OUT = dyicascade2(LOWPASS, HOR_DETAIL, VER_DETAIL)
% DYICASCADE2 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  if nargin ~= 3
    error('dyicascade2:badInput', 'dyicascade2 requires three input arguments [LOWPASS HOR_DETAIL VER_DETAIL]');
  end
  J = size(HOR_DETAIL, 3);
  if ndims(HOR_DETAIL) > 3 || ~isequal(size(VER_DETAIL), size(HOR_DETAIL)) || ...
     size(LOWPASS, 1) ~= size(HOR_DETAIL, 1) || size(LOWPASS, 2) ~= size(HOR_DETAIL, 2) || ndims(LOWPASS) > 2
    error('dyicascade2:badInput', 'dyicascade2 requires detail planes of the size of LOWPASS, one page per scale');
  end
  ARRAY_OUT = LOWPASS;
  for j = J-1:-1:0
    ARRAY_OUT = dyinv2(ARRAY_OUT, HOR_DETAIL(:, :, j+1), VER_DETAIL(:, :, j+1), j);
  end
end
