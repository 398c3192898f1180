// SPDX-License-Identifier: BSD-3-Clause
#include "denoise/shrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/parallel.h"

namespace {


int clampIndex(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// The first and last index of the window of half-width `half` around i in
// 0 .. n-1 (sums taken wide, so that no index near INT_MAX overflows).
int windowFirst(int i, int half) { return static_cast<int>(std::max<long long>(static_cast<long long>(i) - half, 0)); }
int windowLast(int i, int half, int n) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(i) + half, n - 1));
}

// One plane: child and parent (null: none) as the layout places them, out
// likewise; the scales that turn them into units of the noise.
struct PlaneJob {
  const double* child;
  const double* parent;
  double* out;
  int M, N;
  std::size_t rowStep, columnStep;
  double childScale, parentScale;  // 1 / noise
  int parentRows, parentColumns;
  int half;  // (window - 1) / 2
  double constant;
};

// The window sums of c^2 (c in units of the noise) over every (r, c): running
// sums down each column, then along each row, each window the difference of
// two of them; `sums` (M x N, column-major) holds them at the end.
void windowSums(const PlaneJob& job, double* sums) {
  const int M = job.M, N = job.N, half = job.half;
  const std::size_t m = static_cast<std::size_t>(M);
  parallelFor(static_cast<std::size_t>(N), grainFor(m), [&](std::size_t begin, std::size_t end) {
    std::vector<double> running(m + 1);
    for (std::size_t c = begin; c < end; ++c) {
      running[0] = 0.0;
      for (int r = 0; r < M; ++r) {
        const double y = job.child[r * job.rowStep + c * job.columnStep] * job.childScale;
        running[r + 1] = running[r] + y * y;
      }
      double* column = sums + c * m;
      for (int r = 0; r < M; ++r) column[r] = running[windowLast(r, half, M) + 1] - running[windowFirst(r, half)];
    }
  });
  // Running sums along the rows, in place, a range of rows at a time.
  parallelFor(m, grainFor(static_cast<std::size_t>(N)), [&](std::size_t begin, std::size_t end) {
    for (int c = 1; c < N; ++c) {
      double* column = sums + c * m;
      const double* before = column - m;
      for (std::size_t r = begin; r < end; ++r) column[r] += before[r];
    }
  });
}

void shrinkJob(const PlaneJob& job, std::vector<double>& running, const StopCheck& stop) {
  const int M = job.M, N = job.N, half = job.half;
  const std::size_t m = static_cast<std::size_t>(M);
  double* sums = running.data();
  windowSums(job, sums);
  stopIfRequested(stop);
  // Each column: the window sums along the rows, the mean over the part of
  // the window inside, and the shrunk coefficients. With s^2 = max(mean - 1,
  // 1e-6) and R^2 = c^2 + p^2, the factor 1 - (k / s) / R is positive where
  // s^2 R^2 > k^2, and is then 1 - k / sqrt(s^2 R^2).
  std::vector<double> rowCount(m);
  for (int r = 0; r < M; ++r) rowCount[r] = windowLast(r, half, M) - windowFirst(r, half) + 1;
  const double squaredConstant = job.constant * job.constant;
  parallelFor(static_cast<std::size_t>(N), grainFor(m), [&](std::size_t begin, std::size_t end) {
    std::vector<double> level(m), parent(m);
    for (std::size_t cc = begin; cc < end; ++cc) {
      const int c = static_cast<int>(cc);
      const int first = windowFirst(c, half), last = windowLast(c, half, N);
      const double columnCount = last - first + 1;
      const double* upper = sums + static_cast<std::size_t>(last) * m;
      const double* lower = first > 0 ? sums + static_cast<std::size_t>(first - 1) * m : nullptr;
      for (int r = 0; r < M; ++r) {
        const double sum = lower ? upper[r] - lower[r] : upper[r];
        level[r] = std::max(sum / (rowCount[r] * columnCount) - 1.0, 1e-6);
      }
      if (job.parent) {
        const std::size_t pc = static_cast<std::size_t>(clampIndex(c - job.parentColumns, N)) * job.columnStep;
        for (int r = 0; r < M; ++r)
          parent[r] = job.parent[clampIndex(r - job.parentRows, M) * job.rowStep + pc] * job.parentScale;
      }
      for (int r = 0; r < M; ++r) {
        const std::size_t at = r * job.rowStep + cc * job.columnStep;
        const double raw = job.child[at];
        const double y = raw * job.childScale;
        const double p = job.parent ? parent[r] : 0.0;
        const double product = level[r] * (y * y + p * p);
        job.out[at] = product > squaredConstant ? raw * (1.0 - job.constant / std::sqrt(product)) : 0.0;
      }
    }
  });
  stopIfRequested(stop);
}

}  // namespace

void shrinkPlane(const double* child, const double* parent, double* out, int M, int N, double childNoise,
                 double parentNoise, int parentRows, int parentColumns, int window, double constant,
                 const StopCheck& stop) {
  if (M <= 0 || N <= 0) return;
  // A window wider than twice the plane sums the same as one just so wide.
  const int half = std::min((window - 1) / 2, std::max(M, N));
  const PlaneJob job{child,
                     parent,
                     out,
                     M,
                     N,
                     1,
                     static_cast<std::size_t>(M),
                     1.0 / childNoise,
                     parent ? 1.0 / parentNoise : 0.0,
                     parentRows,
                     parentColumns,
                     half,
                     constant};
  std::vector<double> running(static_cast<std::size_t>(M) * N);
  shrinkJob(job, running, stop);
}
