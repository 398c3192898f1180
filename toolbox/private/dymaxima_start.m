function x = dymaxima_start(lowpass, J, dims, how)
% The smooth signal or image that the LOWPASS of the last scale describes.
% 'shift': the LOWPASS moved onto the samples, (2^J - 1)/2 of them (its
% filters each centre their taps half a spacing ahead), edge samples held.
% 'inverse': the inverse cascade with every detail zero (the exact
% inverse where the toolbox has it).
  if nargin < 4, how = 'shift'; end
  if strcmp(how, 'shift')
    s = (2 ^ J - 1) / 2;
    x = shiftAxis(lowpass, s, 2);
    if dims == 2, x = shiftAxis(x, s, 1); end
    return;
  end
  if dims == 2
    zero = zeros([size(lowpass), J]);
    try
      x = dyicascade2(lowpass, zero, zero, 'Method', 'exact');
    catch
      x = dyicascade2(lowpass, zero, zero);
    end
  else
    zero = zeros(J, numel(lowpass));
    try
      x = dyicascade1(lowpass, zero, 'Method', 'exact');
    catch
      x = dyicascade1(lowpass, zero);
    end
  end
end

function Q = shiftAxis(P, s, dim)
  n = size(P, dim);
  whole = floor(s);
  idx = min(max((1:n) - whole, 1), n);
  prev = min(max((1:n) - whole - 1, 1), n);
  if dim == 1
    Q = P(idx, :);
    if s > whole, Q = 0.5 * (Q + P(prev, :)); end
  else
    Q = P(:, idx);
    if s > whole, Q = 0.5 * (Q + P(:, prev)); end
  end
end
