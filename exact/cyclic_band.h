// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The exact inverse of an axis solved as a whole (AxisCase::kGlobal): the
// least-squares fit of the normal equations, cycle by cycle.
//
// With g = gcd(d', 2N) the positions of a period fall into g cycles
// r, r + d', r + 2d', ... (mod 2N) of 2N / g positions each, and the forward
// filters couple only positions of one cycle. The mirror p -> -1 - p maps
// cycle r onto cycle g - 1 - r; for even g that is another cycle, so the
// samples of x are the values of the cycles r < g / 2, each sample once.
// On such a cycle, with u_m the value at its m-th position, the normal
// equations of the given coefficients (weighted by how many of the two
// mirrored copies of each equation lie among the given samples) form a
// cyclic banded system of half-bandwidth 3. For g = 1 (only N = 2 at j = 0)
// the one cycle holds every sample twice and is solved densely on x itself.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/kernel_path.h"
#include "exact/exact_axis.h"

// Cholesky factor of a cyclic banded matrix of half-bandwidth 3 and size
// n >= 16 (solveCycles factors smaller systems densely): rows i < n - 3 keep the band L(i, i-3 ... i); the last three
// rows fill in completely (the corner). O(n) to factor and to apply.
class CyclicBandFactor {
 public:
  // entries[i * 7 + 3 + t] is A(i, (i + t) mod n) for -3 <= t <= 3; storage
  // receives the factor and must outlive it.
  void factor(const double* entries, std::int64_t n, std::vector<double>& storage);

  // Solves A u = b in place for `width` right-hand sides stored as rows of b
  // (row i at b + i * width).
  void solve(double* b, std::int64_t width) const;

 private:
  std::int64_t first(std::int64_t i) const { return i < n_ - 3 ? std::max<std::int64_t>(0, i - 3) : 0; }
  double matrix(const double* entries, std::int64_t i, std::int64_t k) const;
  double& at(std::int64_t i, std::int64_t m) const {
    return i < n_ - 3 ? band_[i * 4 + (i - m)] : tail_[(i - (n_ - 3)) * n_ + m];
  }

  std::int64_t n_ = 0;
  double* band_ = nullptr;
  double* tail_ = nullptr;
};

// The factor of one cycle's normal equations, which depend only on which
// of its positions hold given coefficients (and how many of the two mirrored
// copies): its pattern.
struct CycleFactor {
  std::int64_t N = -1, spacing = -1;
  std::vector<unsigned char> pattern;
  std::vector<double> storage;  // dense: the solution's weights; banded: CyclicBandFactor's
  CyclicBandFactor band;
};

// The factors of the last cycles solved, whatever lines they came from: the
// lines of one axis repeat the same few patterns.
struct CycleFactorCache {
  static constexpr int kEntries = 16;
  CycleFactor entries[kEntries];
  int next = 0;
};

// out = the exact inverse along the axis (kGlobal) of (LOWPASS, DETAIL), all
// three lines of N samples of width doubles; out overlaps neither input.
void solveCycles(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL, double* out,
                 std::int64_t width, LineScratch& scratch);
