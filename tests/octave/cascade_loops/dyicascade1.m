function ARRAY_OUT = dyicascade1(LOWPASS, DETAIL)
% DYICASCADE1 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  if nargin ~= 2
    error('dyicascade1:badInput', 'dyicascade1 requires two input arguments [LOWPASS DETAIL]');
  end
  if ndims(LOWPASS) > 2 || size(LOWPASS, 1) ~= 1 || ndims(DETAIL) > 2 || size(DETAIL, 2) ~= size(LOWPASS, 2)
    error('dyicascade1:badInput', 'dyicascade1 requires a row LOWPASS and one DETAIL row of its length per scale');
  end
  ARRAY_OUT = LOWPASS;
  for j = size(DETAIL, 1)-1:-1:0
    ARRAY_OUT = dyinv1(ARRAY_OUT, DETAIL(j+1, :), j);
  end
end
