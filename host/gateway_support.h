#pragma once

// What every gateway does the same way: the count checks, the input checks
// (each returns whether the input can be read the way the numeric steps read
// it; the gateway reports a failure in its own words before it creates or
// allocates anything) and the run of the numeric step.
//
// The count messages go through mexErrMsgTxt, without an identifier, and
// each gateway spells its own out in full: they are the texts that callers
// of the published plug-ins see and match, quirks included (dyfwd1 says
// "program", dyinv2's output message has a double blank, the input messages
// end without a full stop). They stay byte for byte as they are;
// tests/test_gateways.cpp and the Octave suite hold every one of them.

#include <climits>
#include <cmath>
#include <new>

#include "host/floating_point_mode.h"
#include "host/mex_api.h"

// The output count, then the input count: a call with both wrong gets the
// output message.
inline void requireCounts(int nlhs, int outputs, const char* outputMessage, int nrhs, int inputs,
                          const char* inputMessage) {
  if (nlhs != outputs) mexErrMsgTxt(outputMessage);
  if (nrhs != inputs) mexErrMsgTxt(inputMessage);
}

// A full (not sparse) double matrix of two dimensions. Complex matrices
// pass: only their real part is read.
inline bool isFullDoubleMatrix(const mxArray* array) {
  return mxIsDouble(array) && !mxIsSparse(array) && mxGetNumberOfDimensions(array) == 2;
}

inline bool areFullDoubleMatrices(const mxArray* const* arrays, int count) {
  for (int k = 0; k < count; ++k)
    if (!isFullDoubleMatrix(arrays[k])) return false;
  return true;
}

inline bool sizesFitInt(const mxArray* array) {
  return mxGetM(array) <= static_cast<std::size_t>(INT_MAX) && mxGetN(array) <= static_cast<std::size_t>(INT_MAX);
}

// Whether planes 1 ... count - 1 have the rows and columns of plane 0: a
// step reads every plane over the size of the first.
inline bool planesOfOneSize(const mxArray* const* planes, int count) {
  for (int k = 1; k < count; ++k)
    if (mxGetM(planes[k]) != mxGetM(planes[0]) || mxGetN(planes[k]) != mxGetN(planes[0])) return false;
  return true;
}

// SCALE as the scale j: a real numeric scalar, truncated toward zero. NaN and
// values whose truncation is above the largest scale (30) are refused; every
// value of -1 or less is a negative scale, however large its magnitude.
// Comparisons and truncation give the same answer in every floating-point
// mode, so this runs in the caller's.
inline bool scaleFromInput(const mxArray* array, int* j) {
  if (!mxIsNumeric(array) || mxIsComplex(array) || mxIsSparse(array) || mxGetNumberOfElements(array) != 1) return false;
  const double scale = mxGetScalar(array);
  if (std::isnan(scale) || scale >= 31.0) return false;
  *j = scale > -2147483649.0 ? static_cast<int>(scale) : INT_MIN;
  return true;
}

// Runs the numeric step, after the outputs are created, in the IEEE default
// floating-point mode. A step that runs out of memory throws std::bad_alloc,
// holding nothing by then; the call then ends with the plug-in's
// out-of-memory error, raised once the caller's mode is back and no scratch
// memory is held.
template <class Step>
void runStep(Step&& step, const char* outOfMemoryIdentifier, const char* outOfMemoryMessage) {
  bool outOfMemory = false;
  try {
    const IeeeDefaultMode mode;
    step();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  if (outOfMemory) mexErrMsgIdAndTxt(outOfMemoryIdentifier, "%s", outOfMemoryMessage);
}
