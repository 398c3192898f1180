#include "forward2d/decompose2d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/atrous_engine.h"
#include "core/filters.h"
#include "core/row_table.h"

void decompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N;
  const TapSet detail = tapSetOf(filterG5, j, kSlots5);
  const TapSet smooth = tapSetOf(filterH5, j, kSlots5);

  // Scratch for the whole call: three tiles of rows, one column, and a mark
  // per column of the input that holds an infinite or NaN element.
  const std::int64_t stride = tileStride(columns);
  const std::size_t tileSize = static_cast<std::size_t>(kTileRuns * stride);
  std::vector<double> tiles(3 * tileSize);
  double* horTile = tiles.data();
  double* smoothTile = horTile + tileSize;
  double* verTile = smoothTile + tileSize;
  std::vector<double> columnResult(rows);
  std::vector<unsigned char> nonFiniteColumn(columns, 0);
  bool anyNonFinite = false;
  ConvolutionScratch scratch;

  // Row pass. Each row gives HOR_DETAIL and the row-smoothed T, which waits
  // in the LOWPASS plane for the column pass. VER_DETAIL is the column filter
  // of X; it is formed here a whole row at a time, as the weighted sum of the
  // rows that its taps reach (mirrored at the top and bottom): every element
  // still sums its own taps in slot order.
  const TapSet sets[2] = {detail, smooth};
  for (int r0 = 0; r0 < M; r0 += kTileRuns) {
    const int tileRows = std::min(kTileRuns, M - r0);
    for (int i = 0; i < tileRows; ++i) {
      const int r = r0 + i;
      double* const outputs[2] = {horTile + i * stride, smoothTile + i * stride};
      if (!convolveSignal(path, X[r], columns, sets, outputs, 2, scratch)) {
        anyNonFinite = true;
        for (std::int64_t c = 0; c < columns; ++c)
          if (!(X[r][c] - X[r][c] == 0.0)) nonFiniteColumn[c] = 1;
      }
      const double* sources[kMaxTaps];
      for (int t = 0; t < detail.count; ++t) sources[t] = X[mirroredIndex(r + detail.offset[t], rows)];
      weightedSum(path, sources, detail.coefficient, detail.count, verTile + i * stride, columns);
    }
    storeRunsAsRows(horTile, tileRows, columns, HOR_DETAIL, rows, r0);
    storeRunsAsRows(smoothTile, tileRows, columns, LOWPASS, rows, r0);
    storeRunsAsRows(verTile, tileRows, columns, VER_DETAIL, rows, r0);
  }

  // The columns of X with an infinite or NaN element get the NaNs that the
  // full sum would meet off the taps.
  if (anyNonFinite) {
    std::vector<double> column(rows);
    for (std::int64_t c = 0; c < columns; ++c) {
      if (!nonFiniteColumn[c]) continue;
      for (std::int64_t r = 0; r < rows; ++r) column[r] = X[r][c];
      restoreNaN(column.data(), rows, detail, VER_DETAIL + c * rows);
    }
  }

  // Column pass: every row of T is in place; each column of T is smoothed
  // whole, then written back over itself.
  for (std::int64_t c = 0; c < columns; ++c) {
    double* lowpassColumn = LOWPASS + c * rows;
    double* const outputs[1] = {columnResult.data()};
    convolveSignal(path, lowpassColumn, rows, &smooth, outputs, 1, scratch);
    std::memcpy(lowpassColumn, columnResult.data(), static_cast<std::size_t>(rows) * sizeof(double));
  }
}

void decompose2dColumnMajor(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                            int N) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N;
  if (!allFinite(path, X, rows * columns)) {
    RowTable table(M, N);
    table.fillFromColumnMajor(X);
    decompose2d(table.rows(), LOWPASS, HOR_DETAIL, VER_DETAIL, j, M, N);
    return;
  }

  const TapSet detail = tapSetOf(filterG5, j, kSlots5);
  const TapSet smooth = tapSetOf(filterH5, j, kSlots5);
  std::vector<double> rowSmoothed(static_cast<std::size_t>(rows));
  ConvolutionScratch scratch;
  const double* sources[kMaxTaps];
  // Columns one tap spacing apart read the same columns of X but one, so they
  // are formed in that order, each spacing class in turn, while those
  // columns are still in cache. Every column is independent of the others.
  const std::int64_t spacing = std::max(1, tapSpacing(j));
  for (std::int64_t first = 0; first < std::min(spacing, columns); ++first)
    for (std::int64_t c = first; c < columns; c += spacing) {
      const std::int64_t at = c * rows;
      // Along the rows: with X finite, the sums over the nonzero taps are the
      // whole result (no sample off the taps can make NaN).
      for (int t = 0; t < detail.count; ++t) sources[t] = X + mirroredIndex(c + detail.offset[t], columns) * rows;
      weightedSum(path, sources, detail.coefficient, detail.count, HOR_DETAIL + at, rows);
      for (int t = 0; t < smooth.count; ++t) sources[t] = X + mirroredIndex(c + smooth.offset[t], columns) * rows;
      weightedSum(path, sources, smooth.coefficient, smooth.count, rowSmoothed.data(), rows);
      // Along the columns: VER_DETAIL from X itself, LOWPASS from the
      // row-smoothed column (which may hold infinities from overflow; the
      // convolution deals with those).
      double* verColumn = VER_DETAIL + at;
      convolveSignal(path, X + at, rows, &detail, &verColumn, 1, scratch);
      double* lowpassColumn = LOWPASS + at;
      convolveSignal(path, rowSmoothed.data(), rows, &smooth, &lowpassColumn, 1, scratch);
    }
}
