% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_inverse_classes()
% The inverse cascades (and the denoisers, where present) take what the
% forward cascades give for every input that these accept: colour pages
% (colour before scale), column signals, single planes, and planes a user
% has converted to an integer class; each gives the results of the double
% grey case channel by channel, bit for bit, in the class and orientation
% of its input. Everything else is refused by the function itself.
  rand('state', 14);
  randn('state', 14);
  failures = {};
  for m = 1:numel(inverse_methods())
    failures = [failures, check_image_planes(m), check_signal_planes(m)];
  end
  failures = [failures, check_refusals(), check_denoisers()];
  if ~isempty(failures)
    error('test_inverse_classes:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  disp('test_inverse_classes: passed');
end

% The ways of calling the inverse cascades: as they are, and with each
% 'Method' where they take options.
function methods = inverse_methods()
  methods = {{}};
  if nargin('dyicascade2') < 0
    methods = {{}, {'Method', 'published'}, {'Method', 'lsq'}};
  end
end

% The published inverse chained by hand: what 'Method', 'published' (and
% the inverse without options, where it has none) must give.
function Y = published2(L, H, V)
  Y = L;
  for j = size(H, 3)-1:-1:0
    Y = dyinv2(Y, H(:, :, j+1), V(:, :, j+1), j);
  end
end

function y = published1(L, D)
  y = L;
  for j = rows(D)-1:-1:0
    y = dyinv1(y, D(j+1, :), j);
  end
end

function failures = check_image_planes(m)
  failures = {};
  methods = inverse_methods();
  method = methods{m};
  label = sprintf('dyicascade2 %s', strjoin(cellfun(@num2str, method, 'UniformOutput', false), ' '));
  byHand = isempty(method) && nargin('dyicascade2') >= 0 || (numel(method) == 2 && strcmp(method{2}, 'published'));
  J = 3;
  RGB = uint8(255 * rand(40, 52, 3));
  [L, H, V] = dycascade2(RGB, J);
  % Grey reference: each channel on its own, in double.
  Y = dyicascade2(L, H, V, method{:});
  failures = [failures, expect(isa(Y, 'double') && isequal(size(Y), [40 52 3]), '%s, colour: %s %s', label, ...
                               class(Y), mat2str(size(Y)))];
  for c = 1:3
    h = squeeze(H(:, :, c, :));
    v = squeeze(V(:, :, c, :));
    grey = dyicascade2(L(:, :, c), h, v, method{:});
    failures = [failures, same_bits(Y(:, :, c), grey, sprintf('%s, colour channel %d', label, c))];
    if byHand
      failures = [failures, same_bits(grey, published2(L(:, :, c), h, v), sprintf('%s, channel %d by hand', label, c))];
    end
  end
  % One scale of colour: pages M-by-N-by-3, the shape of LOWPASS.
  [L1, H1, V1] = dycascade2(RGB, 1);
  Y1 = dyicascade2(L1, H1, V1, method{:});
  failures = [failures, same_bits(Y1(:, :, 2), dyicascade2(L1(:, :, 2), H1(:, :, 2), V1(:, :, 2), method{:}), ...
                                  sprintf('%s, colour at J = 1', label))];
  % Classes: single planes give single, integer planes the double results.
  X = rand(33, 27) * 100;
  [L, H, V] = dycascade2(X, J);
  reference = dyicascade2(L, H, V, method{:});
  [Ls, Hs, Vs] = dycascade2(single(X), J);
  Ys = dyicascade2(Ls, Hs, Vs, method{:});
  failures = [failures, same_bits(Ys, single(dyicascade2(double(Ls), double(Hs), double(Vs), method{:})), ...
                                  sprintf('%s, single planes', label))];
  failures = [failures, same_bits(dyicascade2(L, single(H), V, method{:}), ...
                                  single(dyicascade2(L, double(single(H)), V, method{:})), ...
                                  sprintf('%s, one single plane', label))];
  for className = {'int16', 'uint16', 'uint8', 'logical'}
    Li = cast(L, className{1});
    Hi = cast(H, className{1});
    Vi = cast(V, className{1});
    failures = [failures, same_bits(dyicascade2(Li, Hi, Vi, method{:}), ...
                                    dyicascade2(double(Li), double(Hi), double(Vi), method{:}), ...
                                    sprintf('%s, %s planes', label, className{1}))];
  end
  failures = [failures, expect(isequal(reference, dyicascade2(L, H, V, method{:})), '%s: repeated call', label)];
end

function failures = check_signal_planes(m)
  failures = {};
  methods = inverse_methods();
  method = methods{m};
  label = sprintf('dyicascade1 %s', strjoin(cellfun(@num2str, method, 'UniformOutput', false), ' '));
  byHand = isempty(method) && nargin('dyicascade1') >= 0 || (numel(method) == 2 && strcmp(method{2}, 'published'));
  x = cumsum(randn(1, 300));
  for J = [0 1 4]
    [L, D] = dycascade1(x, J);
    row = dyicascade1(L, D, method{:});
    if byHand
      failures = [failures, same_bits(row, published1(L, D), sprintf('%s, J = %d by hand', label, J))];
    end
    [Lc, Dc] = dycascade1(x.', J);
    column = dyicascade1(Lc, Dc, method{:});
    failures = [failures, same_bits(column, row.', sprintf('%s, column, J = %d', label, J))];
    [Ls, Ds] = dycascade1(single(x).', J);
    failures = [failures, same_bits(dyicascade1(Ls, Ds, method{:}), ...
                                    single(dyicascade1(double(Ls), double(Ds), method{:})), ...
                                    sprintf('%s, single column, J = %d', label, J))];
    failures = [failures, same_bits(dyicascade1(int16(L), int16(D), method{:}), ...
                                    dyicascade1(double(int16(L)), double(int16(D)), method{:}), ...
                                    sprintf('%s, int16 planes, J = %d', label, J))];
  end
  % One sample: a row, DETAIL J-by-1.
  [L, D] = dycascade1(5, 3);
  failures = [failures, expect(isequal(size(dyicascade1(L, D, method{:})), [1 1]), '%s, one sample', label)];
end

function failures = check_refusals()
  failures = {};
  [L, H, V] = dycascade2(rand(8, 9, 3), 2);
  [l, h, v] = dycascade2(rand(8, 9), 2);
  [ls, d] = dycascade1(rand(1, 12), 2);
  % call, identifier, words the message must hold
  cases = {
    @() dyicascade2(L, h, v), 'dyicascade2:badInput', {'M-by-N-by-3-by-J'}
    @() dyicascade2(l, H, V), 'dyicascade2:badInput', {'M-by-N-by-J'}
    @() dyicascade2(L, H, V(:, :, :, 1)), 'dyicascade2:badInput', {'HOR_DETAIL', 'VER_DETAIL'}
    @() dyicascade2(zeros(8, 9, 2, 2), zeros(8, 9, 2, 2), zeros(8, 9, 2, 2)), 'dyicascade2:badShape', {'LOWPASS'}
    @() dyicascade2(zeros(8, 9, 2), zeros(8, 9, 3, 2), zeros(8, 9, 3, 2)), 'dyicascade2:badInput', {'M-by-N-by-K-by-J'}
    @() dyicascade2(l, zeros(8, 9, 32), zeros(8, 9, 32)), 'dyicascade2:badScaleCount', {'31'}
    @() dyicascade2(int32(l), h, v), 'dyicascade2:badClass', {'LOWPASS', 'int32', 'double(X)'}
    @() dyicascade2(l, h + 1i, v), 'dyicascade2:complexInput', {'HOR_DETAIL', 'real(X)'}
    @() dyicascade2(l, h, {v}), 'dyicascade2:badClass', {'VER_DETAIL', 'cell'}
    @() dyicascade2(sparse(l), h, v), 'dyicascade2:sparseInput', {'LOWPASS', 'full(X)'}
    @() dyicascade1(ls.', d), 'dyicascade1:badInput', {'DETAIL', 'column'}
    @() dyicascade1(ls, d.'), 'dyicascade1:badInput', {'DETAIL', 'row'}
    @() dyicascade1([ls; ls], d), 'dyicascade1:badShape', {'LOWPASS'}
    @() dyicascade1(ls, zeros(32, 12)), 'dyicascade1:badScaleCount', {'31'}
    @() dyicascade1(ls, 'd'), 'dyicascade1:badClass', {'DETAIL', 'char'}
    @() dyicascade1(ls + 1i, d), 'dyicascade1:complexInput', {'LOWPASS'}
  };
  failures = [failures, refusal_failures(cases)];
end

% dydenoise2 and dydenoise1, once they are in the toolbox: colour channel
% by channel, in the class of the input (an integer class rounded and
% saturated from the double result), a column signal as a column.
function failures = check_denoisers()
  failures = {};
  if exist('dydenoise2') ~= 0
    RGB = uint8(128 + 40 * randn(48, 40, 3));
    Y = dydenoise2(RGB);
    failures = [failures, expect(isa(Y, 'uint8') && isequal(size(Y), [48 40 3]), 'dydenoise2, colour: %s %s', ...
                                 class(Y), mat2str(size(Y)))];
    for c = 1:3
      failures = [failures, expect(isequal(Y(:, :, c), uint8(dydenoise2(double(RGB(:, :, c))))), ...
                                   'dydenoise2, channel %d', c)];
    end
    X = single(RGB(:, :, 1));
    failures = [failures, same_bits(dydenoise2(X), single(dydenoise2(double(X))), 'dydenoise2, single')];
  end
  if exist('dydenoise1') ~= 0
    x = int16(1000 * randn(200, 1));
    y = dydenoise1(x);
    failures = [failures, expect(isa(y, 'int16') && isequal(y, int16(dydenoise1(double(x).')).'), ...
                                 'dydenoise1, int16 column: %s %s', class(y), mat2str(size(y)))];
  end
end
