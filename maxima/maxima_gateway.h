// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// What the gateways of the maxima chains share: the checks of their inputs
// (a chain is reached only from its M-file, which has checked them in its
// own words) and the lists they give back as columns.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/gateway_support.h"

// A full real double array, finite, of at most int's sizes.
inline bool isFiniteRealDouble(HostCall& call, int a) {
  if (!call.isDouble(a) || call.isSparse(a) || call.isComplex(a) || !sizesFitInt(call, a)) return false;
  const double* v = call.realData(a);
  for (std::size_t i = 0; i < call.elementCount(a); ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// A finite real double scalar >= 0.
inline bool isNonnegativeScalar(HostCall& call, int a) {
  return isFiniteRealDouble(call, a) && call.elementCount(a) == 1 && call.realData(a)[0] >= 0;
}

// A whole number of scales from `least` to kMaxScaleCount as a double scalar.
inline bool isScaleCount(HostCall& call, int a, int least) {
  if (!isFiniteRealDouble(call, a) || call.elementCount(a) != 1) return false;
  const double J = call.realData(a)[0];
  return J >= least && J <= kMaxScaleCount && J == std::floor(J);
}

// values as the column output `output`, when the caller asks for it.
inline void giveColumn(HostCall& call, int output, const std::vector<double>& values) {
  if (output >= std::max(call.outputCount(), 1)) return;
  double* out = call.createOutput(output, values.size(), 1);
  if (!values.empty()) std::memcpy(out, values.data(), values.size() * sizeof(double));
}

inline void giveRow(HostCall& call, int output, const std::vector<double>& values) {
  if (output >= std::max(call.outputCount(), 1)) return;
  double* out = call.createOutput(output, 1, values.size());
  if (!values.empty()) std::memcpy(out, values.data(), values.size() * sizeof(double));
}
