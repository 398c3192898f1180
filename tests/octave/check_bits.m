% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function ok = check_bits(actual, expected, varargin)
%CHECK_BITS  ACTUAL is EXPECTED bit for bit: the same size, real doubles, and
%   at every element the same bit pattern (so +0 and -0 differ), except that
%   a NaN matches any NaN. The remaining arguments describe the check.
  what = sprintf(varargin{:});
  if ~isa(actual, 'double') || ~isreal(actual)
    ok = check_true(false, '%s: result is %s%s, want real double', what, ...
                    ifelse_text(isreal(actual), '', 'complex '), class(actual));
    return;
  end
  if ~isequal(size(actual), size(expected))
    ok = check_true(false, '%s: size %s, want %s', what, mat2str(size(actual)), mat2str(size(expected)));
    return;
  end
  a = actual(:);
  e = expected(:);
  same = typecast(a, 'uint64') == typecast(e, 'uint64') | (isnan(a) & isnan(e));
  ok = all(same);
  if ok
    check_record('pass');
    return;
  end
  k = find(~same, 1);
  [r, c] = ind2sub(size(actual), k);
  check_record('fail', sprintf('%s: %d of %d elements differ, first at (%d, %d): %.17g [%s], want %.17g [%s]', ...
                               what, nnz(~same), numel(same), r, c, a(k), num2hex(a(k)), e(k), num2hex(e(k))));
end

function text = ifelse_text(condition, yes, no)
  if condition
    text = yes;
  else
    text = no;
  end
end
