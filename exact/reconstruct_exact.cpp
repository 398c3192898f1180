// SPDX-License-Identifier: BSD-3-Clause
#include "exact/reconstruct_exact.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/parallel.h"
#include "exact/exact_axis.h"

namespace {

void fillNaN(double* out, std::size_t count) { std::fill(out, out + count, std::numeric_limits<double>::quiet_NaN()); }

// Which zone of the axis a sample lies in: whether it takes the one-sided formula.
bool isOneSided(const ExactAxis& axis, std::int64_t n) {
  return axis.kind == AxisCase::kLocal && n >= axis.oneSidedFirst && n < axis.oneSidedEnd;
}

// Both axes local: with P, Q the two halves of the 1D inverse (x = P LOWPASS +
// Q DETAIL) and C = (1 + P H) / 2 along each axis, the mean of the two orders is
//   P_c P_r LOWPASS + C_c Q_r HOR_DETAIL + C_r Q_c VER_DETAIL,
// as the row operators commute with the column operators. Each output column
// takes three combinations of columns (the row operators at that column),
// then one combination down them: scratch O(M), no plane copied.
void reconstructByColumns(KernelPath path, const ExactAxis& rows, const ExactAxis& columns, double* out,
                          const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL) {
  const std::int64_t M = columns.N, N = rows.N;
  Zone zones[3];
  const int zoneCount = zonesOf(columns, zones);
  // Columns in the order c = r, r + d, r + 2d, ... for each r < d (d the
  // row axis' spacing, at most N): consecutive output columns then share most
  // of the columns their taps read, which stay in cache. Ranges of that
  // order go to the threads that take them, each with its own scratch.
  const std::int64_t stride = std::max<std::int64_t>(1, std::min<std::int64_t>(N, rows.spacing));
  const std::int64_t perResidue = (N + stride - 1) / stride;
  parallelFor(
      static_cast<std::size_t>(perResidue * stride), grainFor(4 * static_cast<std::size_t>(M)),
      [&](std::size_t begin, std::size_t end) {
        std::vector<double> buffers(static_cast<std::size_t>(3 * M));
        double* lowpassRows = buffers.data();    // P_r LOWPASS
        double* detailRows = lowpassRows + M;    // Q_r HOR_DETAIL
        double* companionRows = detailRows + M;  // C_r VER_DETAIL
        LineScratch rowScratch, columnScratch;
        for (std::int64_t k = static_cast<std::int64_t>(begin); k < static_cast<std::int64_t>(end); ++k) {
          const std::int64_t c = (k % perResidue) * stride + k / perResidue;
          if (c >= N) continue;
          const bool oneSided = isOneSided(rows, c);
          LineTap taps[kMaxLineTaps];
          int count = appendOperatorTaps(rows, Operator::kLowpass, oneSided, LOWPASS, taps, 0);
          combineLines(path, rows, taps, count, M, c, c + 1, lowpassRows, rowScratch);
          count = appendOperatorTaps(rows, Operator::kDetail, oneSided, HOR_DETAIL, taps, 0);
          combineLines(path, rows, taps, count, M, c, c + 1, detailRows, rowScratch);
          count = appendOperatorTaps(rows, Operator::kCompanion, oneSided, VER_DETAIL, taps, 0);
          combineLines(path, rows, taps, count, M, c, c + 1, companionRows, rowScratch);
          for (int z = 0; z < zoneCount; ++z) {
            count = appendOperatorTaps(columns, Operator::kCompanion, zones[z].oneSided, detailRows, taps, 0);
            count = appendOperatorTaps(columns, Operator::kDetail, zones[z].oneSided, companionRows, taps, count);
            count = appendOperatorTaps(columns, Operator::kLowpass, zones[z].oneSided, lowpassRows, taps, count);
            combineLines(path, columns, taps, count, 1, zones[z].first, zones[z].end, out + c * M + zones[z].first,
                         columnScratch);
          }
        }
      });
}

// The 1D inverse of a signal whose axis takes local formulas, the interior
// of each zone (where every tap reads in place) split over threads; the
// runs near the ends, which copy extended runs, are formed as one call
// forms them, so that every sample takes the same path whatever the split.
void reconstructLocal1d(KernelPath path, const ExactAxis& axis, const double* LOWPASS, const double* DETAIL,
                        double* out) {
  Zone zones[3];
  const int zoneCount = zonesOf(axis, zones);
  for (int z = 0; z < zoneCount; ++z) {
    LineTap taps[kMaxLineTaps];
    int count = appendOperatorTaps(axis, Operator::kLowpass, zones[z].oneSided, LOWPASS, taps, 0);
    count = appendOperatorTaps(axis, Operator::kDetail, zones[z].oneSided, DETAIL, taps, count);
    std::int64_t reach = 0;
    for (int t = 0; t < count; ++t) reach = std::max(reach, taps[t].offset < 0 ? -taps[t].offset : taps[t].offset);
    const std::int64_t first = zones[z].first, end = zones[z].end;
    const std::int64_t interiorFirst = std::clamp(reach, first, end);
    const std::int64_t interiorEnd = std::max(interiorFirst, std::clamp(axis.N - reach, first, end));
    LineScratch scratch;
    combineLines(path, axis, taps, count, 1, first, interiorFirst, out + first, scratch);
    parallelFor(static_cast<std::size_t>(interiorEnd - interiorFirst), grainFor(static_cast<std::size_t>(count)),
                [&](std::size_t begin, std::size_t finish) {
                  LineScratch rangeScratch;
                  const std::int64_t from = interiorFirst + static_cast<std::int64_t>(begin);
                  const std::int64_t to = interiorFirst + static_cast<std::int64_t>(finish);
                  combineLines(path, axis, taps, count, 1, from, to, out + from, rangeScratch);
                });
    combineLines(path, axis, taps, count, 1, interiorEnd, end, out + interiorEnd, scratch);
  }
}

// An axis solved as a whole: the two orders literally, each 1D inverse along
// the rows taking all rows at once (the samples of a row are the columns of
// the plane), along the columns one column at a time.
void reconstructByOrders(KernelPath path, const ExactAxis& rows, const ExactAxis& columns, double* out,
                         const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL) {
  const std::int64_t M = columns.N, N = rows.N;
  const std::size_t size = static_cast<std::size_t>(M * N);
  // Every element of both is written before it is read, where the work
  // goes by columns by the thread that writes it.
  const std::unique_ptr<double[]> first(new double[size]), second(new double[size]);
  LineScratch scratch;
  // Work along the columns, a range of columns to each thread, each with a
  // scratch of its own (and its own factors of the cycles, the same as any
  // other's).
  const auto byColumns = [&](const std::function<void(std::int64_t, LineScratch&)>& column) {
    parallelFor(static_cast<std::size_t>(N), grainFor(4 * static_cast<std::size_t>(M)),
                [&](std::size_t begin, std::size_t end) {
                  LineScratch rangeScratch;
                  for (std::size_t c = begin; c < end; ++c) column(static_cast<std::int64_t>(c), rangeScratch);
                });
  };
  auto alongColumns = [&](const double* lowpass, const double* detail, double* result) {
    byColumns([&](std::int64_t c, LineScratch& s) {
      reconstructLines(path, columns, lowpass + c * M, detail + c * M, result + c * M, 1, s);
    });
  };
  // Rows first smoothed, then columns rebuilt, then rows rebuilt.
  smoothLines(path, rows, VER_DETAIL, first.get(), M, scratch);
  alongColumns(LOWPASS, first.get(), second.get());
  reconstructLines(path, rows, second.get(), HOR_DETAIL, out, M, scratch);
  // Columns first smoothed, then rows rebuilt, then columns rebuilt.
  byColumns([&](std::int64_t c, LineScratch& s) {
    smoothLines(path, columns, HOR_DETAIL + c * M, first.get() + c * M, 1, s);
  });
  reconstructLines(path, rows, LOWPASS, first.get(), second.get(), M, scratch);
  alongColumns(second.get(), VER_DETAIL, first.get());
  parallelFor(size, grainFor(1), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = 0.5 * out[i] + 0.5 * first[i];
  });
}

}  // namespace

void reconstructExact1d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N) {
  if (N <= 0) return;
  if (j < 0) {
    fillNaN(ARRAY_OUT, static_cast<std::size_t>(N));
    return;
  }
  const ExactAxis axis = exactAxisOf(j, N);
  if (axis.kind == AxisCase::kLocal || axis.kind == AxisCase::kIdentity || axis.kind == AxisCase::kHalfPeriod) {
    reconstructLocal1d(activeKernelPath(), axis, LOWPASS, DETAIL, ARRAY_OUT);
    return;
  }
  LineScratch scratch;
  reconstructLines(activeKernelPath(), axis, LOWPASS, DETAIL, ARRAY_OUT, 1, scratch);
}

void reconstructExact2d(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL,
                        int j, int M, int N) {
  if (M <= 0 || N <= 0) return;
  if (j < 0) {
    fillNaN(ARRAY_OUT, static_cast<std::size_t>(M) * static_cast<std::size_t>(N));
    return;
  }
  const ExactAxis rows = exactAxisOf(j, N);
  const ExactAxis columns = exactAxisOf(j, M);
  if (rows.kind == AxisCase::kGlobal || columns.kind == AxisCase::kGlobal)
    reconstructByOrders(activeKernelPath(), rows, columns, ARRAY_OUT, LOWPASS, HOR_DETAIL, VER_DETAIL);
  else
    reconstructByColumns(activeKernelPath(), rows, columns, ARRAY_OUT, LOWPASS, HOR_DETAIL, VER_DETAIL);
}
