function shrunk = dy_bishrink(child, parent, childNoise, parentNoise, window, constant)
%DY_BISHRINK  Bivariate shrinkage of Sendur and Selesnick.
%   SHRUNK = DY_BISHRINK(CHILD, PARENT, CHILDNOISE, PARENTNOISE, WINDOW,
%   CONSTANT) shrinks the detail coefficients CHILD, given the coefficients
%   PARENT of the same orientation at the next coarser scale, aligned with
%   them, and the standard deviations CHILDNOISE and PARENTNOISE of the
%   noise in each. In units of the noise, with c = CHILD/CHILDNOISE and
%   p = PARENT/PARENTNOISE, SHRUNK = CHILD * max(1 - (CONSTANT/s) / R, 0),
%   where R = sqrt(c.^2 + p.^2) and s is the local standard deviation of the
%   signal in c, sqrt(max(m - 1, 0)) from the mean m of c.^2 over a
%   WINDOW-by-WINDOW box (WINDOW samples along a row vector). PARENT = 0
%   gives soft thresholding with the local threshold CONSTANT/s.
%
%   CONSTANT = sqrt(3) is the MAP estimate under the bivariate Laplacian
%   prior of child and parent; sqrt(2) that of one Laplacian coefficient.
%   Near the borders the mean is taken over the part of the box inside.
%   Where c and p are both 0 the factor is max(1 - Inf, 0) = 0.
  energy = (child * (1 / childNoise)) .^ 2;
  % A signal deviation below 1e-3 of the noise's means no signal: the
  % threshold is then at least 1e3 noise deviations and removes everything.
  threshold = constant ./ sqrt(max(dy_box_mean(energy, (window - 1) / 2) - 1, 1e-6));
  modulus = sqrt(energy + (parent * (1 / parentNoise)) .^ 2);
  shrunk = child .* max(1 - threshold ./ modulus, 0);
end
