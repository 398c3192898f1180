// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The input checks of the gateways of 3-D arrays (dyfwd3, dyrec3), beside
// host/gateway_support.h's checks of matrices.

#include <climits>
#include <cstddef>

#include "host/host_call.h"

// A full (not sparse) double array of at most three dimensions (a matrix is
// one page). Complex arrays pass: only their real part is read.
inline bool isFullDoubleVolume(const HostCall& call, int input) {
  return call.isDouble(input) && !call.isSparse(input) && call.dimensionCount(input) <= 3;
}

inline bool volumeSizesFitInt(const HostCall& call, int input) {
  for (std::size_t d = 0; d < 3; ++d)
    if (call.size(input, d) > static_cast<std::size_t>(INT_MAX)) return false;
  return true;
}

// Whether inputs first + 1 ... first + count - 1 have the three sizes of
// input first.
inline bool volumesOfOneSize(const HostCall& call, int first, int count) {
  for (int k = first + 1; k < first + count; ++k)
    for (std::size_t d = 0; d < 3; ++d)
      if (call.size(k, d) != call.size(first, d)) return false;
  return true;
}
