// SPDX-License-Identifier: BSD-3-Clause
#include "fuzz/gap_reference.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

double mirrored(const double* x, std::int64_t N, std::int64_t p) {
  std::int64_t q = p % (2 * N);
  if (q < 0) q += 2 * N;
  return q < N ? x[q] : x[2 * N - 1 - q];
}

// Whether a sample at positions first ... last of the mirrored signal is
// infinite or NaN. A run of 2N positions or more covers every sample.
bool nonFiniteIn(const double* x, std::int64_t N, std::int64_t first, std::int64_t last) {
  if (last - first + 1 >= 2 * N) {
    for (std::int64_t i = 0; i < N; ++i)
      if (!std::isfinite(x[i])) return true;
    return false;
  }
  for (std::int64_t p = first; p <= last; ++p)
    if (!std::isfinite(mirrored(x, N, p))) return true;
  return false;
}

}  // namespace

void gapReferenceConvolve(const double* x, const double* F, double* y, int j, int N, int n) {
  const std::int64_t d = j < 0 ? 0 : std::int64_t{1} << j;
  const std::int64_t c = d * ((n - 1) / 2);
  for (std::int64_t k = 0; k < N; ++k) {
    double sum = 0.0;
    if (d == 0) {
      // Every slot lands on one position; the last one written stays.
      sum = mirrored(x, N, k) * F[n - 1] + sum;
    } else {
      bool gapMetNonFinite = false;
      for (int i = 0; i < n; ++i) {
        const std::int64_t p = k + c - i * d;  // term t = i * d
        sum = mirrored(x, N, p) * F[i] + sum;
        if (i + 1 < n && d > 1 && nonFiniteIn(x, N, p - (d - 1), p - 1)) gapMetNonFinite = true;
      }
      if (gapMetNonFinite) sum = std::numeric_limits<double>::quiet_NaN();
    }
    y[k] = sum;
  }
}
