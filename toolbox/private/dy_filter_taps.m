% Copyright (c) 2026-2027 the dywave authors
% SPDX-License-Identifier: BSD-3-Clause

function [lowpass, detail] = dy_filter_taps()
%DY_FILTER_TAPS  The five taps of the forward filters H and G, in the order
%   in which DYFWD1 and DYFWD2 apply them (tap i+1 weighs the sample at
%   offset (2-i)*2^j).
  lowpass = [0.125, 0.375, 0.375, 0.125, 0];
  detail = [0, 2, -2, 0, 0];
end
