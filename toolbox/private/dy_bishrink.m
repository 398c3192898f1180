function factor = dy_bishrink(child, parent, window, constant)
%DY_BISHRINK  Bivariate shrinkage factors of Sendur and Selesnick.
%   FACTOR = DY_BISHRINK(CHILD, PARENT, WINDOW, CONSTANT) for detail
%   coefficients CHILD and the coefficients PARENT of the same orientation
%   at the next coarser scale, both already divided by their noise standard
%   deviation, returns the factor by which to multiply CHILD:
%   max(R - CONSTANT/s, 0) / R with R = sqrt(CHILD.^2 + PARENT.^2), where s
%   is the local standard deviation of the signal in CHILD, estimated as
%   sqrt(max(m - 1, 0)) from the mean m of CHILD.^2 over a WINDOW-by-WINDOW
%   box (WINDOW samples along a row vector). PARENT = 0 gives soft
%   thresholding with the local threshold CONSTANT/s.
%
%   CONSTANT = sqrt(3) is the MAP estimate under the bivariate Laplacian
%   prior of child and parent; sqrt(2) that of one Laplacian coefficient.
%   Near the borders the mean is taken over the part of the box inside.
  energy = child .^ 2;
  local = dy_box_mean(energy, (window - 1) / 2);
  % A signal deviation below the noise's own 1e-3 means no signal: the
  % threshold is then at least 1e3 noise deviations and removes everything.
  spread = sqrt(max(local - 1, 1e-6));
  modulus = sqrt(energy + parent .^ 2);
  factor = max(modulus - constant ./ spread, 0) ./ max(modulus, realmin);
end
