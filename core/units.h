// SPDX-License-Identifier: BSD-3-Clause
#ifndef DYWAVE_CORE_UNITS_H
#define DYWAVE_CORE_UNITS_H

// The units the denoising, edge, maxima and least-squares routes work in:
// the input divided by the power of two that brings its largest magnitude
// into (1/2, 1], as the toolbox's M-files scale (results for c X are then c
// times those for X for every power of two c the range allows).

#include <cmath>
#include <cstddef>

// The k with top / 2^k in (1/2, 1]; 0 for a top that is 0, NaN or infinite.
inline int unitExponent(double top) {
  if (!(top > 0) || !std::isfinite(top)) return 0;
  int e = 0;
  const double f = std::frexp(top, &e);
  return e - (f == 0.5 ? 1 : 0);
}

// x times 2^e, in steps of 2^1000 where 2^e alone is no double.
inline double timesPow2(double x, int e) {
  if (e == 0) return x;
  if (e < 0) {
    while (e < -1074) {
      x = x * std::ldexp(1.0, -1000);
      e += 1000;
    }
    return x * std::ldexp(1.0, e);
  }
  while (e > 1000) {
    x = x * std::ldexp(1.0, 1000);
    e -= 1000;
  }
  return x * std::ldexp(1.0, e);
}

#endif  // DYWAVE_CORE_UNITS_H
