// SPDX-License-Identifier: BSD-3-Clause
#include "solve/cgls.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/parallel.h"

namespace {
// Vector sums are bound by memory: a thread takes a range of at least a
// million elements, so that starting it pays.
constexpr std::size_t kBlocksPerRange = 256;
// 256 blocks of 4096 elements are also 2^20 elements, so a range of blockDot carries as much work
// as a range of the element loops.
constexpr std::size_t kElementsPerRange = std::size_t{1} << 20;

// y[i] = y[i] + alpha * p[i]
void addScaled(double* y, double alpha, const double* p, std::size_t n) {
  // Each element is computed from its own index alone, so the bits of y do not depend on where the
  // ranges are cut.
  parallelFor(n, kElementsPerRange, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) y[i] = y[i] + alpha * p[i];
  });
}

// p[i] = g[i] + beta * p[i]
void nextDirection(double* p, const double* g, double beta, std::size_t n) {
  parallelFor(n, kElementsPerRange, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) p[i] = g[i] + beta * p[i];
  });
}

double squares(const double* a, std::size_t n) { return blockDot(a, a, n); }
}  // namespace

double blockDot(const double* a, const double* b, std::size_t n) {
  // Rounds up, so that a short last block is counted: 4097 elements give 2 blocks, the second of
  // one element.
  const std::size_t blocks = (n + kDotBlock - 1) / kDotBlock;
  if (blocks == 0) return 0.0;
  std::vector<double> partial(blocks);
  // Ranges are cut between blocks, never inside one, and each block writes its own slot. That
  // keeps the partial sums the same for any number of threads.
  parallelFor(blocks, kBlocksPerRange, [&](std::size_t begin, std::size_t end) {
    for (std::size_t block = begin; block < end; ++block) {
      const std::size_t first = block * kDotBlock;
      const std::size_t last = first + kDotBlock < n ? first + kDotBlock : n;
      double s = 0.0;
      for (std::size_t i = first; i < last; ++i) s += a[i] * b[i];
      partial[block] = s;
    }
  });
  // The partial sums are added by one thread in block order, since floating-point addition depends
  // on the order.
  double total = 0.0;
  for (const double s : partial) total += s;
  return total;
}

CglsInfo cgls(const LinearOperator& W, const double* c, double* x, double tolerance, double maxIterations,
              bool wantInfo, const StopCheck& stop) {
  const std::size_t n = W.unknowns();
  const std::size_t m = W.measurements();
  std::vector<double> residual(m), image(m), gradient(n), direction(n);
  // residual = c - W x
  W.forward(x, image.data());
  parallelFor(m, kElementsPerRange, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) residual[i] = c[i] - image[i];
  });
  // Stays 1 when neither a tolerance nor the report needs it: with a tolerance of 0 the product in
  // the loop test is 0 anyway.
  double reference = 1.0;
  if (tolerance > 0 || wantInfo) {
    W.adjoint(c, gradient.data());
    reference = std::sqrt(squares(gradient.data(), n));
  }
  // When W'c is zero the tolerance becomes an absolute one, and the report's division stays
  // defined.
  if (reference == 0) reference = 1.0;
  W.adjoint(residual.data(), gradient.data());
  // gamma holds the squared norm of the gradient, hence the square roots wherever it is compared
  // or reported.
  double gamma = squares(gradient.data(), n);
  direction = gradient;
  double iterations = 0;
  // A NaN in gamma makes the comparison false and ends the loop; maxIterations of 0 leaves x at
  // its start.
  while (std::sqrt(gamma) > tolerance * reference && iterations < maxIterations) {
    stopIfRequested(stop);
    W.forward(direction.data(), image.data());
    // From here image holds W times the direction, no longer W x. alpha is the step that minimises
    // the distance along the direction.
    const double alpha = gamma / squares(image.data(), m);
    // Tested before x is touched, so a zero image (gamma / 0) leaves the last finite iterate in
    // place.
    if (!std::isfinite(alpha)) break;
    addScaled(x, alpha, direction.data(), n);
    iterations = iterations + 1;
    if (iterations >= maxIterations && !wantInfo) break;  // the rest would only serve the report
    // The residual follows x by the same step, which saves a second forward per iteration.
    addScaled(residual.data(), -alpha, image.data(), m);
    W.adjoint(residual.data(), gradient.data());
    const double next = squares(gradient.data(), n);
    // Needs the old gamma as the divisor, so gamma is replaced only afterwards.
    nextDirection(direction.data(), gradient.data(), next / gamma, n);
    gamma = next;
  }
  CglsInfo info;
  info.iterations = iterations;
  if (wantInfo) {
    const double total = std::sqrt(squares(c, m));
    info.relativeResidual = std::sqrt(gamma) / reference;
    // The floor of DBL_MIN keeps the quotient from being 0 / 0 when c and the residual are both
    // zero.
    info.relativeDistance = std::sqrt(squares(residual.data(), m)) / (total > DBL_MIN ? total : DBL_MIN);
  }
  return info;
}

void timesPow2(double* x, std::size_t n, int e) {
  if (e == 0) return;
  for (std::size_t i = 0; i < n; ++i) x[i] = timesPow2(x[i], e);
}

int unitPower(const double* const* values, const std::size_t* counts, std::size_t parts) {
  // The largest magnitude of each part (NaN left out, 0 for an empty part,
  // NaN for one of NaNs alone), then the largest of those, or of the finite
  // ones among them when one is infinite.
  std::vector<double> tops(parts, 0.0);
  for (std::size_t p = 0; p < parts; ++p) {
    // NaN stands for "nothing found yet", so that a part of NaNs alone can be told from one whose
    // largest magnitude is 0.
    double top = counts[p] > 0 ? NAN : 0.0;
    for (std::size_t i = 0; i < counts[p]; ++i) {
      const double a = std::fabs(values[p][i]);
      if (!std::isnan(a) && (std::isnan(top) || a > top)) top = a;
    }
    tops[p] = top;
  }
  double top = NAN;
  for (const double t : tops)
    if (!std::isnan(t) && (std::isnan(top) || t > top)) top = t;
  if (std::isinf(top)) {
    top = NAN;
    for (const double t : tops)
      if (std::isfinite(t) && (std::isnan(top) || t > top)) top = t;
  }
  return unitExponent(top);
}
