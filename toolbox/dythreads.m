% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function varargout = dythreads(varargin)
%DYTHREADS  The number of threads the compiled calls of the toolbox may use.
%   PREVIOUS = DYTHREADS(N) sets the count to N for every dywave function for
%   the rest of this Octave or MATLAB process and returns the count in force
%   before. N = DYTHREADS() returns the count in force.
%
%   Inputs
%     N   a whole number from 1 to 1024; 0 returns to the default.
%
%   Outputs
%     PREVIOUS, N  the count in force (before the call, for DYTHREADS(N)).
%
%   The count. Set from outside, the environment variable DY_NUM_THREADS
%   holds it (a whole number 1 to 1024, read by every compiled call);
%   DYTHREADS(N) sets that variable in this process, which the worker
%   processes it starts afterwards inherit. Without it, the default is the
%   number of processors this process may run on (its affinity, as nproc
%   reports it; under MATLAB DYTHREADS() reports feature('numcores'), which
%   may count fewer); inside the local worker processes that the 'Workers'
%   option of DYCASCADE2, DYICASCADE2 and DYCASCADE2NC starts, it is 1, as
%   those processes share the cores already.
%
%   Who uses it. The cascades, the exact inverses (DYREC1, DYREC2), the tile
%   functions and the edge map split each large call over that many threads
%   of their own, started and joined within the call: nothing runs between
%   calls. The four one-scale plug-ins DYFWD1, DYFWD2, DYINV1 and DYINV2 stay
%   on the caller's thread unless a count is set (by DYTHREADS or
%   DY_NUM_THREADS). Calls too small to gain stay on one thread. The results
%   are the same to the bit for every count.
%
%   Refusals: an N that is not a whole number from 0 to 1024 is refused with
%   dythreads:badCount; DY_NUM_THREADS holding anything but a whole number
%   from 1 to 1024 makes DYTHREADS() refuse with dythreads:badVariable (the
%   compiled calls then take the default).
%
%   Examples
%     previous = dythreads(2);          % two threads from here on
%     assert(dythreads() == 2)
%     X = reshape(mod((1:512^2) * 0.618, 1), 512, 512);
%     [L, H, V] = dycascade2(X, 3);
%     dythreads(1);
%     [L1, H1, V1] = dycascade2(X, 3);
%     assert(isequal(L, L1) && isequal(H, H1) && isequal(V, V1))
%     assert(dythreads(0) == 1)         % back to the default
%     assert(dythreads() >= 1)
%
%   See also DYCASCADE2, DYREC2.

  if nargin > 1
    error('dythreads:badInput', 'dythreads takes at most one argument, N');
  end
  if nargout > 1
    error('dythreads:badOutput', 'dythreads gives one output');
  end
  varargout{1} = countInForce();
  if nargin == 0
    return;
  end
  n = varargin{1};
  if ~isnumeric(n) || issparse(n) || ~isscalar(n) || ~isreal(n) || ~isfinite(n) || n < 0 || n > 1024 || ...
     n ~= fix(n)
    error('dythreads:badCount', 'dythreads requires N as a whole number from 0 to 1024 (0: the default)');
  end
  if n == 0
    if exist('unsetenv', 'builtin') || exist('unsetenv', 'file')
      unsetenv('DY_NUM_THREADS');
    else
      setenv('DY_NUM_THREADS', '');  % an empty value asks for nothing
    end
  else
    setenv('DY_NUM_THREADS', sprintf('%d', double(n)));
  end
end

function count = countInForce()
  text = getenv('DY_NUM_THREADS');
  if isempty(text)
    if dy_is_octave()
      count = nproc();
    else
      count = feature('numcores');
    end
    count = min(max(1, count), 1024);
    return;
  end
  if isempty(regexp(text, '^[0-9]+$', 'once')) || str2double(text) < 1 || str2double(text) > 1024
    error('dythreads:badVariable', ['dythreads: DY_NUM_THREADS holds "%s", not a whole number from 1 to ' ...
                                    '1024; unset it, or call dythreads(N)'], text);
  end
  count = str2double(text);
end

%!test
%! ## N sets the variable every compiled call reads and gives the count before;
%! ## 0 returns to the default, and the bits do not depend on the count.
%! saved = getenv('DY_NUM_THREADS');
%! unwind_protect
%!   dythreads(0);
%!   default = dythreads();
%!   assert(default >= 1);
%!   assert(dythreads(3) == default);
%!   assert(strcmp(getenv('DY_NUM_THREADS'), '3') && dythreads() == 3);
%!   X = reshape(mod((1:300^2) * 0.618, 1), 300, 300);
%!   L3 = dyrec2(X, X, X, 2);
%!   dythreads(1);
%!   assert(isequal(dyrec2(X, X, X, 2), L3));
%!   assert(dythreads(0) == 1 && dythreads() == default);
%! unwind_protect_cleanup
%!   setenv('DY_NUM_THREADS', saved);
%! end_unwind_protect
%!test
%! saved = getenv('DY_NUM_THREADS');
%! unwind_protect
%!   setenv('DY_NUM_THREADS', 'many');
%!   try
%!     dythreads();
%!     error('not refused');
%!   catch err
%!     assert(strcmp(err.identifier, 'dythreads:badVariable'));
%!   end
%! unwind_protect_cleanup
%!   setenv('DY_NUM_THREADS', saved);
%! end_unwind_protect
%!error id=dythreads:badCount dythreads(-1);
%!error id=dythreads:badCount dythreads(2.5);
%!error id=dythreads:badCount dythreads(1025);
