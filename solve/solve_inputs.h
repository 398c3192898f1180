// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// What the gateways of the least squares rebuilds (solve_*) read of their
// inputs: whole real double arrays, real scalars, and the maxima's lists.

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/scale.h"
#include "host/host_call.h"
#include "solve/cgls.h"

// A real full double array of any shape with finite sizes that fit an int.
inline bool isRealDoubleArray(const HostCall& call, int input) {
  return call.isDouble(input) && !call.isSparse(input) && !call.isComplex(input) &&
         call.elementCount(input) <= static_cast<std::size_t>(2147483647);
}

// A real numeric scalar that is not NaN.
inline bool isRealScalar(HostCall& call, int input) {
  return call.isNumeric(input) && !call.isComplex(input) && !call.isSparse(input) && call.elementCount(input) == 1 &&
         !std::isnan(call.scalar(input));
}

// The settings of the iteration: TOLERANCE >= 0, ITERATIONS a whole number >= 0,
// WANTINFO (nonzero: the report is asked for).
struct SolveSettings {
  double tolerance;
  double iterations;
  bool wantInfo;
};

inline bool readSolveSettings(HostCall& call, int first, SolveSettings* s) {
  for (int k = first; k < first + 3; ++k)
    if (!isRealScalar(call, k)) return false;
  s->tolerance = call.scalar(first);
  s->iterations = call.scalar(first + 1);
  s->wantInfo = call.scalar(first + 2) != 0;
  return s->tolerance >= 0 && std::isfinite(s->tolerance) && s->iterations >= 0 && std::isfinite(s->iterations) &&
         s->iterations == std::floor(s->iterations);
}

// The counts of each scale's maxima: 0 ... kMaxScale + 1 whole numbers >= 0;
// their sum in *total.
inline bool readCounts(HostCall& call, int input, std::vector<std::size_t>* counts, std::size_t* total) {
  if (!isRealDoubleArray(call, input)) return false;
  const std::size_t J = call.elementCount(input);
  if (J > static_cast<std::size_t>(kMaxScale) + 1) return false;
  const double* v = call.realData(input);
  *total = 0;
  counts->clear();
  for (std::size_t j = 0; j < J; ++j) {
    if (!(v[j] >= 0 && v[j] <= 2147483647.0 && v[j] == std::floor(v[j]))) return false;
    counts->push_back(static_cast<std::size_t>(v[j]));
    *total += counts->back();
  }
  return true;
}

// The report as the row [ITERATIONS RELATIVERESIDUAL RELATIVEDISTANCE], an
// output created when the call asks for it (null otherwise).
inline double* createInfo(HostCall& call, int output) {
  return call.outputCount() > output ? call.createOutput(output, 1, 3) : nullptr;
}
inline void writeInfo(double* out, const CglsInfo& info) {
  if (!out) return;
  out[0] = info.iterations;
  out[1] = info.relativeResidual;
  out[2] = info.relativeDistance;
}
