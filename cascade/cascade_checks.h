#pragma once

// What the compiled chains' gateways share besides host/gateway_support.h:
// the count of scales as the cascade M-files pass it.

#include "host/host_call.h"

// The count of scales, or 0 when it is not one: the M-files pass only whole
// numbers >= 1, and a chain is reached in no other way.
inline double scaleCountFromInput(HostCall& call, int input) {
  if (!call.isNumeric(input) || call.isComplex(input) || call.isSparse(input) || call.elementCount(input) != 1)
    return 0;
  const double count = call.scalar(input);
  return count >= 1 && count == static_cast<double>(static_cast<long long>(count)) ? count : 0;
}

// A stack of pages counts as the matrix each of its pages is, as each call
// of a one-scale plug-in in the chain sees one page.
inline bool isFullDoubleStack(const HostCall& call, int input) {
  return call.isDouble(input) && !call.isSparse(input) && call.dimensionCount(input) <= 3;
}
