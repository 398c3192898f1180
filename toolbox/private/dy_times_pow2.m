% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function X = dy_times_pow2(X, e)
%DY_TIMES_POW2  X * 2^E for a whole E, rounded once (where 2^E itself is no double).
%   A scaling down to E >= -1074 is one multiplication by 2^E, exact unless
%   a result falls below realmin, and then rounded once; a scaling up, exact
%   unless it overflows, is done in steps of at most 2^1000, so that 2^E
%   need not be a double. E = 0 leaves X as it is. (The tools scale by
%   2^-1024 .. 2^1073 at most; below 2^-1074 the steps could round twice.)
  if e == 0
    return;
  end
  if e < 0
    while e < -1074
      X = X * 2^-1000;
      e = e + 1000;
    end
    X = X * 2^e;
    return;
  end
  while e > 1000
    X = X * 2^1000;
    e = e - 1000;
  end
  X = X * 2^e;
end
