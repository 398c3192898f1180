#pragma once

// The input checks the gateways share, asked of a HostCall. Each returns
// whether the input can be read the way the numeric steps read it; the
// gateway reports a failure in its own words before it creates or allocates
// anything.

#include <climits>
#include <cmath>

#include "host/host_call.h"

// A full (not sparse) double matrix of two dimensions. Complex matrices
// pass: only their real part is read.
inline bool isFullDoubleMatrix(const HostCall& call, int input) {
  return call.isDouble(input) && !call.isSparse(input) && call.dimensionCount(input) == 2;
}

inline bool sizesFitInt(const HostCall& call, int input) {
  return call.rows(input) <= static_cast<std::size_t>(INT_MAX) &&
         call.columns(input) <= static_cast<std::size_t>(INT_MAX);
}

// SCALE as the scale j: a real numeric scalar, truncated toward zero. NaN and
// values whose truncation is above the largest scale (30) are refused; every
// value of -1 or less is a negative scale, however large its magnitude.
inline bool scaleFromInput(HostCall& call, int input, int* j) {
  if (!call.isNumeric(input) || call.isComplex(input) || call.isSparse(input) || call.elementCount(input) != 1)
    return false;
  const double scale = call.scalar(input);
  if (std::isnan(scale) || scale >= 31.0) return false;
  *j = scale > -2147483649.0 ? static_cast<int>(scale) : INT_MIN;
  return true;
}
