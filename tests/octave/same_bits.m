% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function failures = same_bits(actual, expected, label)
%SAME_BITS  For the toolbox suites (see REFUSAL_FAILURES): no failure when
%   ACTUAL is EXPECTED bit for bit, of the same class and size, a NaN
%   matching any NaN; otherwise one, named LABEL, with the first element
%   that differs.
  failures = {};
  if ~strcmp(class(actual), class(expected)) || ~isequal(size(actual), size(expected))
    failures{1} = sprintf('%s: %s %s, want %s %s', label, class(actual), mat2str(size(actual)), ...
                          class(expected), mat2str(size(expected)));
    return;
  end
  if isa(actual, 'single')
    bits = @(A) typecast(A(:), 'uint32');
  else
    bits = @(A) typecast(A(:), 'uint64');
  end
  differ = find(bits(actual) ~= bits(expected) & ~(isnan(actual(:)) & isnan(expected(:))));
  if ~isempty(differ)
    k = differ(1);
    failures{1} = sprintf('%s: %d elements differ, first at %d: %.17g, want %.17g', label, numel(differ), k, ...
                          actual(k), expected(k));
  end
end
