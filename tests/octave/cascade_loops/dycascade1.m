function [LOWPASS, DETAIL, LOWPASSES, varargout] = dycascade1(ARRAY_IN, J, varargin)
% DYCASCADE1 as it was written before the compiled chains: one plug-in call per
% scale, every page copied into place. The Octave suite holds the cascades
% against it (plugins_cascades.m), run with the toolbox's private/ beside it.
  dy_check_output_count('dycascade1', nargout, {'LOWPASS', 'DETAIL', 'LOWPASSES'});
  if nargin ~= 2
    error('dycascade1:badInput', 'dycascade1 requires two input arguments [ARRAY_IN J]');
  end
  % J first: a refused count reads, converts and allocates nothing.
  J = checkScaleCount('dycascade1', J);
  [LOWPASS, form] = readSignal('dycascade1', 'ARRAY_IN', ARRAY_IN);
  N = numel(LOWPASS);
  keepDetail = nargout >= 2;
  keepLowpasses = nargout >= 3;
  if keepDetail, DETAIL = newPages(form, N, J); end
  if keepLowpasses, LOWPASSES = newPages(form, N, J); end
  for j = 0:J-1
    [LOWPASS, detail] = dyfwd1(LOWPASS, j);
    if form.column
      if keepDetail, DETAIL(:, j+1) = detail; end
      if keepLowpasses, LOWPASSES(:, j+1) = LOWPASS; end
    else
      if keepDetail, DETAIL(j+1, :) = detail; end
      if keepLowpasses, LOWPASSES(j+1, :) = LOWPASS; end
    end
  end
  LOWPASS = giveBack(LOWPASS, form);
end
