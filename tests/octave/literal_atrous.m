function y = literal_atrous(x, F, j)
% The dilated convolution written out term by term, for the Octave tests: one
% sum per output sample over every position of the dilated frame, the zeros
% between the taps included, each product and each sum rounded to double in
% the order sample * coefficient + sum. Samples beyond the ends come from the
% signal mirrored with its edge samples repeated, continued with period 2N.
  x = x(:).';
  N = numel(x);
  n = numel(F);
  d = fix(2^j);
  L = d * (n - 1) + 1;
  D = zeros(1, L);
  for i = 0:n-1
    D(i*d + 1) = F(i+1);  % with d = 0 the last slot written remains
  end
  c = d * fix((n - 1) / 2);
  k = 0:N-1;
  y = zeros(1, N);
  for t = 0:L-1
    q = mod(k + c - t, 2 * N);
    q(q >= N) = 2 * N - 1 - q(q >= N);
    y = x(q + 1) .* D(t + 1) + y;
  end
end
