function test_dyinv1()
% dyinv1 as an Octave user calls it: messages, refused inputs, shapes, the
% scale rules, bit-for-bit results and the round trip with dyfwd1.
  H7 = [0.0, 0.0, 0.125, 0.375, 0.375, 0.125, 0.0];
  K7 = [0.0, -0.0078125, -0.054685, -0.171875, 0.171875, 0.054685, 0.0078125];

  % Counts: outputs tested first, then inputs; Octave puts "dyinv1: " before
  % the text.
  outputs = 'dyinv1 requires one output argument [ARRAY_OUT].';
  inputs = 'dyinv1 requires three input arguments [LOWPASS DETAIL SCALE]';
  expect_message(@() call_with_outputs(0, 1, 1, 0), outputs);
  expect_message(@() call_with_outputs(2, 1, 1, 0), outputs);
  expect_message(@() call_with_outputs(0, 1, 1), outputs);    % both wrong
  expect_message(@() call_with_outputs(1, 1, 1), inputs);
  expect_message(@() call_with_outputs(1, 1, 1, 0, 0), inputs);
  expect_message(@() call_with_outputs(1), inputs);

  % Refused inputs, each with its identifier.
  refused = {
    {single([1 2 3]), [1 2 3], 0}, 'dyinv1:badInput';
    {[1 2 3], int8([1 2 3]), 0}, 'dyinv1:badInput';
    {sparse([1 2 3]), [1 2 3], 0}, 'dyinv1:badInput';
    {{1}, 1, 0}, 'dyinv1:badInput';
    {ones(1, 3, 2), ones(1, 3, 2), 0}, 'dyinv1:badInput';
    {[1 2 3], [1 2], 0}, 'dyinv1:badInput';
    {[1 2 3], [1; 2; 3], 0}, 'dyinv1:badInput';
    {zeros(0, 3), zeros(0, 3), 0}, 'dyinv1:badInput';
    {[1 2 3], [1 2 3], NaN}, 'dyinv1:badScale';
    {[1 2 3], [1 2 3], 31}, 'dyinv1:badScale';
    {[1 2 3], [1 2 3], Inf}, 'dyinv1:badScale';
    {[1 2 3], [1 2 3], [1 2]}, 'dyinv1:badScale';
    {[1 2 3], [1 2 3], 1i}, 'dyinv1:badScale';
    {[1 2 3], [1 2 3], '1'}, 'dyinv1:badScale';
  };
  for r = 1:rows(refused)
    args = refused{r, 1};
    try
      y = dyinv1(args{:});
      error('test_dyinv1:noError', 'case %d was served, want %s', r, refused{r, 2});
    catch err
      assert(strcmp(err.identifier, refused{r, 2}), 'case %d: identifier %s, want %s', r, err.identifier, refused{r, 2});
    end
  end

  % Shapes: 1-by-N out of a row; the first N elements of an M-by-N matrix;
  % empty rows stay empty.
  assert(isequal(size(dyinv1(zeros(1, 0), zeros(1, 0), 2)), [1 0]));
  assert(isequal(size(dyinv1(zeros(2, 0), zeros(2, 0), 0)), [1 0]));
  A = reshape(1:12, 3, 4); B = reshape(12:-1:1, 3, 4);
  assert(same_bits(dyinv1(A, B, 0), dyinv1(A(1:4), B(1:4), 0)));

  % Bit for bit against the literal composition, Inf and NaN included; the
  % inputs stay unchanged and a repeated call gives the same bits.
  randn('state', 41); rand('state', 41);
  for N = [1 2 5 12 40 97]
    for j = -1:4
      L = randn(1, N) * 10; D = randn(1, N) * 10;
      L(rand(1, N) < 0.05) = Inf; D(rand(1, N) < 0.05) = NaN;
      L0 = L; D0 = D;
      want = literal_atrous(D, K7, j) + literal_atrous(L, H7, j);
      got = dyinv1(L, D, j);
      assert(same_bits(got, want), 'N=%d j=%d differs from the literal composition', N, j);
      assert(same_bits(L, L0) && same_bits(D, D0), 'inputs changed');
      assert(same_bits(dyinv1(L, D, j), got), 'repeated call differs');
    end
  end

  % SCALE truncated toward zero; -1.5 gives spacing 0, DETAIL / 128.
  L = randn(1, 30); D = randn(1, 30);
  assert(same_bits(dyinv1(L, D, 1.9), dyinv1(L, D, 1)));
  assert(same_bits(dyinv1(L, D, -0.5), dyinv1(L, D, 0)));
  assert(same_bits(dyinv1(L, D, 2), literal_atrous(D, K7, 2) + literal_atrous(L, H7, 2)));
  assert(same_bits(dyinv1(L, D, -1.5), D * 0.0078125 + 0));
  assert(same_bits(dyinv1(L, D, -Inf), D * 0.0078125 + 0));

  % Undoes dyfwd1 within 4e-5 * max|x| at 3*2^j <= k < N - 2*2^j (from 0).
  for j = 0:5
    d = 2^j;
    for N = [6*d, 9*d + 3]
      x = cumsum(randn(1, N)) + 20 * (mod(0:N-1, 7) < 3);
      [L, D] = dyfwd1(x, j);
      y = dyinv1(L, D, j);
      k = (3*d:N - 2*d - 1) + 1;
      assert(max(abs(y(k) - x(k))) <= 4e-5 * max(abs(x)), 'round trip j=%d N=%d', j, N);
    end
  end
  disp('test_dyinv1: passed');
end

function varargout = call_with_outputs(count, varargin)
  varargout = cell(1, count);
  if count == 0
    dyinv1(varargin{:});
  else
    [varargout{:}] = dyinv1(varargin{:});
  end
end

function expect_message(f, text)
  try
    f();
  catch err
    got = regexprep(err.message, '^dyinv1: ', '');
    assert(strcmp(got, text), 'message "%s", want "%s"', err.message, text);
    assert(strncmp(err.message, 'dyinv1: ', 8), 'message "%s" lacks the name', err.message);
    return;
  end
  error('test_dyinv1:noError', 'no error, want "%s"', text);
end

% Same doubles to the bit, NaN matching NaN; sizes must agree.
function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && isequal(isnan(a), isnan(b)) && ...
         isequal(typecast(a(~isnan(a)), 'uint64'), typecast(b(~isnan(b)), 'uint64'));
end
