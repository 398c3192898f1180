% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function test_input_classes()
% The forward cascades take images and signals as imread and audioread give
% them: every accepted class gives bit for bit the results of double(X) (as
% single for single), colour goes channel by channel with colour before
% scale, a column signal comes back as columns; everything else is refused
% by the cascade itself, J before anything else, and only the outputs asked
% for are made.
  rand('state', 13);
  failures = {};
  failures = [failures, check_classes()];
  failures = [failures, check_refusals()];
  failures = [failures, check_scale_count_first()];
  failures = [failures, check_outputs_asked_for()];
  failures = [failures, check_plane_positions()];
  if ~isempty(failures)
    error('test_input_classes:failed', '%d failures:\n  %s', numel(failures), strjoin(failures, "\n  "));
  end
  disp('test_input_classes: passed');
end

% Samples of each class over its whole range, extremes included.
function X = sample_of_class(className, dims)
  switch className
    case 'logical'
      X = rand(dims) > 0.5;
    case {'double', 'single'}
      X = cast(rand(dims) * 510 - 255, className);
      X(1) = -0;
    otherwise
      low = double(intmin(className));
      high = double(intmax(className));
      X = cast(low + floor(rand(dims) * (high - low + 1)), className);
      X(1) = intmin(className);
      X(end) = intmax(className);
  end
end

function failures = check_classes()
  failures = {};
  J = 4;
  classes = {'double', 'single', 'uint8', 'uint16', 'int16', 'logical'};
  % name, size of the input, how the plug-in chain sees one channel
  shapes = {
    'grey image', [37 29], 2
    'colour image', [23 40 3], 2
    'one-row image', [1 50], 2
    'row signal', [1 90], 1
    'column signal', [90 1], 1
    'one-sample signal', [1 1], 1
  };
  for s = 1:rows(shapes)
    [what, dims, dimension] = shapes{s, :};
    for k = 1:numel(classes)
      X = sample_of_class(classes{k}, dims);
      label = sprintf('%s of class %s', what, classes{k});
      wanted = ifelse(isa(X, 'single'), 'single', 'double');
      if dimension == 2
        [L, H, V, Ls] = dycascade2(X, J);
        [rL, rH, rV, rLs] = chain2(double(X), J);
        got = {L, H, V, Ls};
        expected = {rL, rH, rV, rLs};
      else
        [L, D, Ls] = dycascade1(X, J);
        [rL, rD, rLs] = chain1(double(X), J);
        got = {L, D, Ls};
        expected = {rL, rD, rLs};
      end
      names = {'LOWPASS', 'first detail', 'second detail', 'LOWPASSES'};
      for o = 1:numel(got)
        want = cast(expected{o}, wanted);
        failures = [failures, same_bits(got{o}, want, sprintf('%s: %s', label, names{o}))];
      end
    end
  end

  % J = 0 gives the input back in the output class, with empty pages of the
  % layout of J >= 1.
  X = uint8(255 * rand(5, 6, 3));
  [L, H, V, Ls] = dycascade2(X, 0);
  failures = [failures, same_bits(L, double(X), 'colour, J = 0: LOWPASS')];
  failures = [failures, expect(isequal(size(H), [5 6 3 0]) && isequal(size(V), [5 6 3 0]) && ...
                               isequal(size(Ls), [5 6 3 0]), 'colour, J = 0: pages %s', mat2str(size(H)))];
  [L, D] = dycascade1(single(1:7).', 0);
  failures = [failures, same_bits(L, single(1:7).', 'column, J = 0: LOWPASS')];
  failures = [failures, expect(isequal(size(D), [7 0]) && isa(D, 'single'), 'column, J = 0: DETAIL %s %s', ...
                               mat2str(size(D)), class(D))];
  % Empty images are served as dyfwd2 serves them.
  [L, H] = dycascade2(zeros(0, 4, 3, 'uint8'), 2);
  failures = [failures, expect(isequal(size(L), [0 4 3]) && isequal(size(H), [0 4 3 2]), ...
                               'empty colour image: %s and %s', mat2str(size(L)), mat2str(size(H)))];
  % J of any real numeric class.
  for J = {uint8(3), single(3), int16(3), 3}
    [~, H] = dycascade2(magic(8), J{1});
    failures = [failures, expect(size(H, 3) == 3, 'J of class %s: %d pages', class(J{1}), size(H, 3))];
  end
  % The inputs are left as they were.
  X = uint16(magic(9));
  copy = X;
  dycascade2(X, 2);
  failures = [failures, expect(isequal(X, copy) && isa(X, 'uint16'), 'uint16 input changed')];
end

% What the cascades must equal: the plug-ins chained by hand, channel by
% channel, with colour before scale in the pages.
function [L, H, V, Ls] = chain2(X, J)
  [M, N, C] = size(X);
  H = zeros(M, N, C, J);
  V = zeros(M, N, C, J);
  Ls = zeros(M, N, C, J);
  L = zeros(M, N, C);
  for c = 1:C
    low = X(:, :, c);
    for j = 0:J-1
      [low, H(:, :, c, j+1), V(:, :, c, j+1)] = dyfwd2(low, j);
      Ls(:, :, c, j+1) = low;
    end
    L(:, :, c) = low;
  end
  if C == 1
    H = reshape(H, M, N, J);
    V = reshape(V, M, N, J);
    Ls = reshape(Ls, M, N, J);
  end
end

function [L, D, Ls] = chain1(x, J)
  column = iscolumn(x) && ~isscalar(x);
  L = reshape(x, 1, []);
  D = zeros(J, numel(x));
  Ls = zeros(J, numel(x));
  for j = 0:J-1
    [L, D(j+1, :)] = dyfwd1(L, j);
    Ls(j+1, :) = L;
  end
  if column
    L = L.';
    D = D.';
    Ls = Ls.';
  end
end

function failures = check_refusals()
  failures = {};
  X = magic(8);
  x = 1:16;
  % call, identifier, words the message must hold (the argument named and
  % what would be accepted)
  cases = {
    @() dycascade2(int32(X), 2), 'dycascade2:badClass', {'ARRAY_IN', 'int32', 'double(X)'}
    @() dycascade2(int8(X), 2), 'dycascade2:badClass', {'ARRAY_IN', 'int8', 'double(X)'}
    @() dycascade2(uint32(X), 2), 'dycascade2:badClass', {'ARRAY_IN', 'uint32', 'double(X)'}
    @() dycascade2(int64(X), 2), 'dycascade2:badClass', {'ARRAY_IN', 'int64', 'double(X)'}
    @() dycascade2('photo.jpg', 2), 'dycascade2:badClass', {'ARRAY_IN', 'char', 'imread'}
    @() dycascade2({X}, 2), 'dycascade2:badClass', {'ARRAY_IN', 'cell'}
    @() dycascade2(struct('X', X), 2), 'dycascade2:badClass', {'ARRAY_IN', 'struct'}
    @() dycascade2(sparse(X), 2), 'dycascade2:sparseInput', {'ARRAY_IN', 'full(X)'}
    @() dycascade2(X + 1i, 2), 'dycascade2:complexInput', {'ARRAY_IN', 'real(X)'}
    @() dycascade2(single(X) + 1i, 2), 'dycascade2:complexInput', {'ARRAY_IN', 'real(X)'}
    @() dycascade2(zeros(8, 8, 2, 2), 2), 'dycascade2:badShape', {'ARRAY_IN', '8-by-8-by-2-by-2', 'stack'}
    @() dycascade2(zeros(8, 8, 3, 2), 2), 'dycascade2:badShape', {'ARRAY_IN', '8-by-8-by-3-by-2'}
    @() dycascade2(X), 'dycascade2:badInput', {'two input arguments'}
    @() dycascade1(int32(x), 2), 'dycascade1:badClass', {'ARRAY_IN', 'int32', 'double(X)'}
    @() dycascade1('song.wav', 2), 'dycascade1:badClass', {'ARRAY_IN', 'char', 'audioread'}
    @() dycascade1(sparse(x), 2), 'dycascade1:sparseInput', {'ARRAY_IN', 'full(X)'}
    @() dycascade1(x + 1i, 2), 'dycascade1:complexInput', {'ARRAY_IN', 'real(X)'}
    @() dycascade1([x; x].', 2), 'dycascade1:badShape', {'ARRAY_IN', '16-by-2', 'X(:, k)', 'mean(X, 2)'}
    @() dycascade1(zeros(4, 4, 3), 2), 'dycascade1:badShape', {'ARRAY_IN', '4-by-4-by-3'}
    @() dycascade1(zeros(0, 5), 2), 'dycascade1:badShape', {'ARRAY_IN', '0-by-5'}
    @() dycascade1(x, 2, 3), 'dycascade1:badInput', {'two input arguments'}
  };
  % Every refused J, for both cascades.
  badJ = {-1, 1.5, NaN, Inf, -Inf, 32, 40, 2^53, [1 2], [], '3', 2 + 1i, true, int8(32), sparse(2), {2}};
  for k = 1:numel(badJ)
    cases(end + 1, :) = {@() dycascade2(X, badJ{k}), 'dycascade2:badScaleCount', {'J', '0 to 31'}};
    cases(end + 1, :) = {@() dycascade1(x, badJ{k}), 'dycascade1:badScaleCount', {'J', '0 to 31'}};
  end
  failures = [failures, refusal_failures(cases)];
  % The message names the J given.
  try
    dycascade2(X, 40);
  catch err
    failures = [failures, expect(~isempty(strfind(err.message, 'not 40')), 'J = 40: message "%s"', err.message)];
  end
  % The largest J is served: scales 0 .. 30.
  [~, H] = dycascade2(X, 31);
  failures = [failures, expect(size(H, 3) == 31 && all(isfinite(H(:))), 'J = 31 not served as 31 pages')];
end

% J is checked before the input is read or a compiled chain is called: a
% copy of the cascades whose private chains are spies counts the calls.
function failures = check_scale_count_first()
  failures = {};
  global dySpyCalls
  spyDir = make_spies();
  cleanup = onCleanup(@() remove_spies(spyDir));
  cases = {
    @() dycascade2(zeros(64), 40), 'dycascade2:badScaleCount'
    @() dycascade2(int32(zeros(64)), 40), 'dycascade2:badScaleCount'
    @() dycascade2(zeros(4, 4, 5), 32), 'dycascade2:badScaleCount'
    @() dycascade1(zeros(1, 64), 40), 'dycascade1:badScaleCount'
    @() dycascade1({}, 32), 'dycascade1:badScaleCount'
  };
  for k = 1:rows(cases)
    dySpyCalls = zeros(0, 3);
    try
      cases{k, 1}();
      failures{end + 1} = sprintf('J first, case %d: served', k); %#ok<AGROW>
    catch err
      failures = [failures, expect(strcmp(err.identifier, cases{k, 2}), 'J first, case %d: identifier %s', ...
                                   k, err.identifier)];
    end
    failures = [failures, expect(isempty(dySpyCalls), 'J first, case %d: %d plug-in calls before the refusal', ...
                                 k, rows(dySpyCalls))];
  end
  % Served calls: one call of the chain for every scale and channel, given
  % the count of scales and of channels; a column as a column.
  dySpyCalls = zeros(0, 3);
  [~, ~, ~] = dycascade2(zeros(6, 7, 3), 3);
  failures = [failures, expect(isequal(dySpyCalls, [2 3 3]), 'colour, J = 3: calls %s', mat2str(dySpyCalls))];
  dySpyCalls = zeros(0, 3);
  dycascade1(zeros(9, 1), 4);
  failures = [failures, expect(isequal(dySpyCalls, [1 4 9]), 'column, J = 4: calls %s', mat2str(dySpyCalls))];
end

function spyDir = make_spies()
  global dySpyCalls
  dySpyCalls = zeros(0, 3);
  toolbox = fileparts(which('dycascade2'));
  spyDir = tempname();
  mkdir(fullfile(spyDir, 'private'));
  copyfile(fullfile(toolbox, 'dycascade*.m'), spyDir);
  copyfile(fullfile(toolbox, 'private', '*.m'), fullfile(spyDir, 'private'));
  % Each records [2, J, C] or [1, J, rows of the signal] and gives pages of
  % the shapes the chain gives.
  write_file(fullfile(spyDir, 'private', 'cascade_dyfwd2.m'), {
    'function varargout = cascade_dyfwd2(x, J, C)'
    '  global dySpyCalls'
    '  dySpyCalls(end + 1, :) = [2, J, C];'
    '  varargout{1} = x;'
    '  varargout(2:nargout) = {zeros(size(x, 1), size(x, 2), C * J)};'
    'end'});
  write_file(fullfile(spyDir, 'private', 'cascade_dyfwd1.m'), {
    'function varargout = cascade_dyfwd1(x, J)'
    '  global dySpyCalls'
    '  dySpyCalls(end + 1, :) = [1, J, size(x, 1)];'
    '  varargout{1} = x;'
    '  if size(x, 2) == 1 && size(x, 1) ~= 1'
    '    varargout(2:nargout) = {zeros(numel(x), J)};'
    '  else'
    '    varargout(2:nargout) = {zeros(J, numel(x))};'
    '  end'
    'end'});
  addpath(spyDir, '-begin');
  clear('dycascade1', 'dycascade2');
  rehash();
  assert(strcmp(fileparts(which('dycascade2')), spyDir), 'the spies'' cascades do not shadow dycascade2');
end

function remove_spies(spyDir)
  rmpath(spyDir);
  confirm_recursive_rmdir(false, 'local');
  rmdir(spyDir, 's');
  clear('dycascade1', 'dycascade2');
  rehash();
end

function write_file(name, lines)
  fid = fopen(name, 'w');
  fprintf(fid, '%s\n', lines{:});
  fclose(fid);
end

% Only the outputs asked for are made: the peak resident memory of a call
% grows by one set of J pages per output asked for beyond LOWPASS, and not
% with J when only LOWPASS is asked for. Linux only (/proc/self/clear_refs
% resets the peak).
function failures = check_outputs_asked_for()
  failures = {};
  if ~can_reset_peak()
    disp('test_input_classes: peak memory cannot be reset here, outputs asked for not measured');
    return;
  end
  % Each set of pages above 32 MB, so that the allocator maps it afresh and
  % gives it back when freed rather than keeping it in its heap.
  M = 1024;
  J = 8;
  pagesMb = M * M * 8 * J / 2^20;   % one output of J pages, 64 MB
  X = rand(M);
  growth2 = zeros(1, 4);
  growth1 = zeros(1, 3);
  for n = 1:4
    growth2(n) = peak_growth_mb(@() dycascade2(X, J), n);
  end
  for n = 1:3
    growth1(n) = peak_growth_mb(@() dycascade1(X(:).', J), n);
  end
  % Each output beyond LOWPASS adds one set of pages, nothing else does.
  for n = 2:4
    extra = growth2(n) - growth2(1);
    failures = [failures, expect(abs(extra - (n - 1) * pagesMb) < 0.5 * pagesMb, ...
                                 'dycascade2 with %d outputs: %.1f MB over LOWPASS alone, want %.1f', ...
                                 n, extra, (n - 1) * pagesMb)];
  end
  for n = 2:3
    extra = growth1(n) - growth1(1);
    failures = [failures, expect(abs(extra - (n - 1) * pagesMb) < 0.5 * pagesMb, ...
                                 'dycascade1 with %d outputs: %.1f MB over LOWPASS alone, want %.1f', ...
                                 n, extra, (n - 1) * pagesMb)];
  end
  % LOWPASS alone costs the same at 2 and at 8 scales.
  few = peak_growth_mb(@() dycascade2(X, 2), 1);
  failures = [failures, expect(growth2(1) - few < 0.25 * pagesMb, 'LOWPASS alone: %.1f MB at J = 8, %.1f MB at J = 2', ...
                               growth2(1), few)];
end

function ok = can_reset_peak()
  ok = false;
  if exist('/proc/self/clear_refs', 'file') ~= 2
    return;
  end
  fid = fopen('/proc/self/clear_refs', 'w');
  if fid < 0
    return;
  end
  fclose(fid);
  ok = ~isempty(peak_kb());
end

function mb = peak_growth_mb(call, nout)
  out = cell(1, nout);
  fid = fopen('/proc/self/clear_refs', 'w');
  fprintf(fid, '5');
  fclose(fid);
  base = peak_kb();
  [out{:}] = call();
  mb = (peak_kb() - base) / 1024;
end

function kb = peak_kb()
  kb = [];
  status = fileread('/proc/self/status');
  token = regexp(status, 'VmHWM:\s*(\d+)', 'tokens', 'once');
  if ~isempty(token)
    kb = str2double(token{1});
  end
end

% The figures that help dycascade2 gives: where a step's detail peaks at
% each scale, and the block of NaN that one Inf leaves.
function failures = check_plane_positions()
  failures = {};
  N = 256;
  edge = 128;             % a step between the samples edge and edge+1
  X = zeros(64, N);
  X(:, edge+1:end) = 1;
  [~, H, V] = dycascade2(X, 6);
  [~, ~, Vt] = dycascade2(X.', 6);
  [~, D] = dycascade1(X(1, :), 6);
  for j = 0:5
    s = 2^j - 1;
    [~, c] = max(abs(H(32, :, j+1)));
    [~, r] = max(abs(Vt(:, 32, j+1)));
    [~, k] = max(abs(D(j+1, :)));
    failures = [failures, expect(c == edge - s && r == edge - s && k == edge - s, ...
                                 'scale %d: step peaks at column %d, row %d, sample %d, want %d', j, c, r, k, edge - s)];
    failures = [failures, expect(all(all(V(:, :, j+1) == 0)), 'scale %d: VER_DETAIL of a vertical edge', j)];
  end
  % Centroids of the response to one sample: the LOWPASS of scale j lies
  % (2^(j+1) - 1)/2 ahead along both axes, a detail plane s/2 across its
  % own axis; one dyfwd2 call alone moves LOWPASS by 2^j/2.
  X = zeros(128);
  X(65, 65) = 1;
  [L, H, V, Ls] = dycascade2(X, 5);
  at = (1:128).';
  centroid = @(weights) sum(at .* weights) / sum(weights);
  for j = 0:4
    s = 2^j - 1;
    lowpassShift = 65 - centroid(sum(Ls(:, :, j+1), 2));
    horAcross = 65 - centroid(sum(abs(H(:, :, j+1)), 2));
    verAcross = 65 - centroid(sum(abs(V(:, :, j+1)), 1).');
    [oneCall, ~, ~] = dyfwd2(X, j);
    singleShift = 65 - centroid(sum(oneCall, 2));
    failures = [failures, expect(abs(lowpassShift - (2^(j+1) - 1) / 2) < 1e-9 && abs(horAcross - s / 2) < 1e-9 && ...
                                 abs(verAcross - s / 2) < 1e-9 && abs(singleShift - 2^j / 2) < 1e-9, ...
                                 'scale %d: shifts %.3f (LOWPASS), %.3f, %.3f (details across), %.3f (one call)', ...
                                 j, lowpassShift, horAcross, verAcross, singleShift)];
  end

  % One dyfwd2 call: help dyfwd2's blocks, d = 2^j.
  X = zeros(160);
  X(80, 80) = Inf;
  for j = 0:4
    d = 2^j;
    [L, H, V] = dyfwd2(X, j);
    span = 80 - 2*d : 80 + 2*d;
    rest = true(160);
    rest(span, span) = false;
    lowpassHolds = nnz(isnan(L(span, span))) == (4*d+1)^2 - 16 && nnz(isinf(L(span, span))) == 16 && all(isfinite(L(rest)));
    horHolds = isequal(find(~isfinite(H(80, :))), span) && nnz(isinf(H)) == 2 && nnz(~isfinite(H)) == 4*d+1;
    verHolds = isequal(find(~isfinite(V(:, 80))).', span) && nnz(isinf(V)) == 2 && nnz(~isfinite(V)) == 4*d+1;
    failures = [failures, expect(lowpassHolds && horHolds && verHolds, ...
                                 'one call at scale %d: blocks of LOWPASS %d, HOR_DETAIL %d, VER_DETAIL %d', ...
                                 j, lowpassHolds, horHolds, verHolds)];
  end

  [L, H, V] = dycascade2(X, 4);
  for j = 0:3
    short = 2^(j+2) - 3;
    long = 2^(j+3) - 3;
    planes = {H(:, :, j+1), [short long]; V(:, :, j+1), [long short]; L, []};
    if j == 3
      planes{3, 2} = [long long];
    else
      planes(3, :) = [];
    end
    for p = 1:rows(planes)
      [plane, box] = planes{p, :};
      [r, c] = find(~isfinite(plane));
      extent = [max(r) - min(r), max(c) - min(c)] + 1;
      centred = isequal([min(r) + max(r), min(c) + max(c)], [160 160]);
      allNaN = j == 0 || nnz(isnan(plane)) >= prod(box) - 1;
      failures = [failures, expect(isequal(extent, box) && centred && allNaN && numel(r) <= prod(box), ...
                                   'scale %d, plane %d: non-finite block %s, want %s centred on the Inf', ...
                                   j, p, mat2str(extent), mat2str(box))];
    end
  end
end

function value = ifelse(condition, yes, no)
  if condition
    value = yes;
  else
    value = no;
  end
end
