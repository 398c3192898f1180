// SPDX-License-Identifier: BSD-3-Clause
#include "forward2d/decompose2d.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include "core/atrous_engine.h"
#include "core/parallel.h"
#include "core/scheme.h"

// The step's shape: HOR_DETAIL is filtered along the rows only, VER_DETAIL
// along the columns only, LOWPASS along both.
static_assert(!kForward2d.horDetail.alongColumns.filters() && !kForward2d.verDetail.alongRows.filters(),
              "decompose2d filters each detail plane along one axis");

void decompose2d(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M, int N) {
  decompose2dDetailColumns(X, LOWPASS, HOR_DETAIL, VER_DETAIL, j, M, N, 0, N);
}

namespace {

// The step's columns first ... end - 1, with its own scratch: LOWPASS's and,
// within detailFirst ... detailLast - 1, the details'. Returns whether the
// columns of X it reads as its own (first ... end - 1) are all finite.
bool decomposeColumns(KernelPath path, const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL,
                      const TapSet& horRows, const TapSet& verColumns, const TapSet& lowRows, const TapSet& lowColumns,
                      int j, std::int64_t rows, std::int64_t columns, std::int64_t detailFirst, std::int64_t detailLast,
                      std::int64_t firstColumn, std::int64_t endColumn) {
  std::vector<double> rowSmoothed(static_cast<std::size_t>(rows));
  ConvolutionScratch scratch;
  const double* sources[kMaxTaps];
  bool finite = true;
  // Along the rows, a whole column of outputs is the weighted sum of the
  // columns of X that its taps reach (mirrored at the left and right): every
  // element sums its own taps in slot order, as the filter of its row does.
  // Columns one tap spacing apart read the same columns of X but one, so they
  // are formed in that order, each spacing class in turn, while those
  // columns are still in cache. Every column is independent of the others.
  const std::int64_t spacing = std::max(1, tapSpacing(j));
  for (std::int64_t first = firstColumn; first < std::min(firstColumn + spacing, endColumn); ++first)
    for (std::int64_t c = first; c < endColumn; c += spacing) {
      const std::int64_t at = c * rows;
      const bool keepsDetail = c >= detailFirst && c < detailLast;
      const std::int64_t detailAt = (c - detailFirst) * rows;
      // Meanwhile the newest column of X that the next column's taps reach
      // is fetched: among the reads of the others it would come a line at a
      // time.
      const std::int64_t next = c + spacing + std::max(horRows.offset[0], lowRows.offset[0]);
      const double* ahead = next >= 0 && next < columns ? X + next * rows : nullptr;
      if (keepsDetail) {
        for (int t = 0; t < horRows.count; ++t) sources[t] = X + mirroredIndex(c + horRows.offset[t], columns) * rows;
        weightedSum(path, sources, horRows.coefficient, horRows.count, HOR_DETAIL + detailAt, rows, ahead);
        ahead = nullptr;
      }
      for (int t = 0; t < lowRows.count; ++t) sources[t] = X + mirroredIndex(c + lowRows.offset[t], columns) * rows;
      weightedSum(path, sources, lowRows.coefficient, lowRows.count, rowSmoothed.data(), rows, ahead);
      // Along the columns: VER_DETAIL from X itself, LOWPASS from the
      // row-smoothed column; each convolution restores its own NaNs.
      if (keepsDetail) {
        double* verColumn = VER_DETAIL + detailAt;
        convolveSignal(path, X + at, rows, &verColumns, &verColumn, 1, scratch);
      }
      double* lowpassColumn = LOWPASS + at;
      convolveSignal(path, rowSmoothed.data(), rows, &lowColumns, &lowpassColumn, 1, scratch);
      // Checked while the column is in cache.
      finite = finite && allFinite(path, X + at, rows);
    }
  return finite;
}

}  // namespace

void decompose2dDetailColumns(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                              int N, int detailFirst, int detailLast) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N;
  const TapSet horRows = tapSetOf(kForward2d.horDetail.alongRows, j);
  const TapSet verColumns = tapSetOf(kForward2d.verDetail.alongColumns, j);
  const TapSet lowRows = tapSetOf(kForward2d.lowpass.alongRows, j);
  const TapSet lowColumns = tapSetOf(kForward2d.lowpass.alongColumns, j);

  // Ranges of columns on the threads that take them, each column written
  // by its range alone.
  std::atomic<bool> finite{true};
  parallelFor(static_cast<std::size_t>(columns), grainFor(3 * static_cast<std::size_t>(rows)),
              [&](std::size_t begin, std::size_t end) {
                if (!decomposeColumns(path, X, LOWPASS, HOR_DETAIL, VER_DETAIL, horRows, verColumns, lowRows,
                                      lowColumns, j, rows, columns, detailFirst, detailLast,
                                      static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end)))
                  finite.store(false, std::memory_order_relaxed);
              });
  if (finite.load()) return;

  // An infinite or NaN element also makes NaN where the frame of its row
  // meets it off the taps. Those NaNs go into HOR_DETAIL as they are; in the
  // row-smoothed matrix they would make NaN of every LOWPASS element whose
  // column window holds one, and nothing else changes.
  NonFiniteColumns nonFinite(path, X, rows, columns);
  for (std::int64_t c = 0; c < columns; ++c) nonFinite.check(c);
  const TapSet alongRows[2] = {horRows, lowRows};
  RowNaNMarks marks[2];
  RowNaNMarks::find(X, rows, columns, nonFinite, alongRows, 2, marks);
  parallelFor(static_cast<std::size_t>(columns), grainFor(static_cast<std::size_t>(rows)),
              [&](std::size_t begin, std::size_t end) {
                std::vector<double> spreadScratch(static_cast<std::size_t>(rows));
                for (std::int64_t c = static_cast<std::int64_t>(begin); c < static_cast<std::int64_t>(end); ++c) {
                  if (c >= detailFirst && c < detailLast) marks[0].apply(c, HOR_DETAIL + (c - detailFirst) * rows);
                  marks[1].spread(c, lowColumns.reach, LOWPASS + c * rows, spreadScratch.data());
                }
              });
}
