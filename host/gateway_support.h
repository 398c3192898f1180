#pragma once

// Input checks shared by the gateways. Each returns whether the input can be
// read the way the numeric steps read it; the gateway reports the failure in
// its own words before it creates or allocates anything.

#include <climits>
#include <cmath>

#include "host/mex_api.h"

// A full (not sparse) double matrix of two dimensions whose sizes fit an int.
// Complex matrices pass: only their real part is read.
inline bool isFullDoubleMatrix(const mxArray* array) {
  return mxIsDouble(array) && !mxIsSparse(array) && mxGetNumberOfDimensions(array) == 2;
}

inline bool sizesFitInt(const mxArray* array) {
  return mxGetM(array) <= static_cast<std::size_t>(INT_MAX) && mxGetN(array) <= static_cast<std::size_t>(INT_MAX);
}

// SCALE as the scale j: a real numeric scalar, truncated toward zero. NaN and
// values whose truncation is above the largest scale (30) are refused; every
// value of -1 or less is a negative scale, however large its magnitude.
inline bool scaleFromInput(const mxArray* array, int* j) {
  if (!mxIsNumeric(array) || mxIsComplex(array) || mxIsSparse(array) || mxGetNumberOfElements(array) != 1) return false;
  const double scale = mxGetScalar(array);
  if (std::isnan(scale) || scale >= 31.0) return false;
  *j = scale > -2147483649.0 ? static_cast<int>(scale) : INT_MIN;
  return true;
}

// Visibility of the entry point; a version script hides everything else.
#if defined(_WIN32)
#define DY_EXPORT __declspec(dllexport)
#else
#define DY_EXPORT __attribute__((visibility("default")))
#endif
