// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Least squares by conjugate gradients on the normal equations (CGLS) over a
// linear operator W and its transpose, and the vector sums it is made of.
// Every sum of products is reduced in a fixed order, block by block of
// kDotBlock elements and then the blocks in order, so that its bits do not
// depend on how many threads share it.

#include <cstddef>

#include "core/stop_check.h"
#include "core/units.h"

// A linear map from `unknowns` doubles to `measurements` doubles, and its
// transpose. forward and adjoint write every element of their output; the
// output never aliases the input.
class LinearOperator {
 public:
  virtual ~LinearOperator() = default;
  virtual std::size_t unknowns() const = 0;
  virtual std::size_t measurements() const = 0;
  virtual void forward(const double* x, double* c) const = 0;
  virtual void adjoint(const double* c, double* x) const = 0;
};

constexpr std::size_t kDotBlock = 4096;

// The sum of a[i] * b[i] over n elements, in blocks of kDotBlock.
double blockDot(const double* a, const double* b, std::size_t n);

struct CglsInfo {
  double iterations = 0;
  double relativeResidual = 0;  // |W'(c - W x)| relative to |W'c|
  double relativeDistance = 0;  // |W x - c| relative to |c|
};

// Minimises |W x - c| from the start held in x (x is overwritten by the
// result). Stops once |W'(c - W x)| has fallen to tolerance times |W'c|, or
// after maxIterations steps, or when a step length is not finite. Without
// wantInfo the last iteration skips the residual and gradient that only the
// report needs, and |W'c| is formed only for a tolerance above 0. Asks stop
// between iterations. Throws std::bad_alloc or StopRequested, holding
// nothing.
CglsInfo cgls(const LinearOperator& W, const double* c, double* x, double tolerance, double maxIterations,
              bool wantInfo, const StopCheck& stop);

// x * 2^e for each of the n elements, in the steps the toolbox takes for it
// (dy_times_pow2): factors of 2^-1000 or 2^1000 first while e is beyond them.
void timesPow2(double* x, std::size_t n, int e);
// The power k of two such that the largest magnitude among the values
// (NaN left out; the largest finite one when there is an infinity) is in
// (1/2, 1] units of 2^k; 0 when there is none or it is 0 (dy_unit_scale).
int unitPower(const double* const* values, const std::size_t* counts, std::size_t parts);
