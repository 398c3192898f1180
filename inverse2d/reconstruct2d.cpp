#include "inverse2d/reconstruct2d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/atrous_engine.h"
#include "core/filters.h"
#include "core/row_table.h"

namespace {

// Columns filtered together in the column pass: a strip of kStripColumns
// columns is filtered down its whole length, each output row of the strip a
// weighted sum of the row segments its taps reach, read in place.
constexpr int kStripColumns = 64;

void filterRowsInPlace(KernelPath path, double* const* plane, const TapSet& taps, double* rowResult, int M,
                       std::int64_t N, ConvolutionScratch& scratch) {
  double* const outputs[1] = {rowResult};
  for (int r = 0; r < M; ++r) {
    convolveSignal(path, plane[r], N, &taps, outputs, 1, scratch);
    std::memcpy(plane[r], rowResult, static_cast<std::size_t>(N) * sizeof(double));
  }
}

// Columns c0 ... c0 + width - 1 of the plane filtered with the taps into strip
// (M rows of width doubles), then written back over the plane's rows.
// column and columnResult are M doubles each, for the columns that hold an
// infinite or NaN element.
void filterColumnStrip(KernelPath path, double* const* plane, const TapSet& taps, std::int64_t M, std::int64_t c0,
                       int width, double* strip, double* column, double* columnResult) {
  bool finite = true;
  const double* sources[kMaxTaps];
  // The row segments lie in separate blocks, too short for the hardware to
  // see a stream: each is fetched a few rows before the leading tap reads it.
  std::int64_t lead = 0;
  for (int t = 0; t < taps.count; ++t) lead = std::max(lead, taps.offset[t]);
  constexpr std::int64_t kAhead = 8;
  for (std::int64_t r = 0; r < M; ++r) {
    const double* ahead = plane[mirroredIndex(r + lead + kAhead, M)] + c0;
    for (int i = 0; i < width; i += 8) prefetchLine(ahead + i);
    for (int t = 0; t < taps.count; ++t) sources[t] = plane[mirroredIndex(r + taps.offset[t], M)] + c0;
    weightedSum(path, sources, taps.coefficient, taps.count, strip + r * width, width);
    if (finite) finite = allFinite(path, plane[r] + c0, width);
  }
  if (!finite) {
    for (int i = 0; i < width; ++i) {
      for (std::int64_t r = 0; r < M; ++r) column[r] = plane[r][c0 + i];
      if (allFinite(path, column, M)) continue;
      for (std::int64_t r = 0; r < M; ++r) columnResult[r] = strip[r * width + i];
      restoreNaN(column, M, taps, columnResult);
      for (std::int64_t r = 0; r < M; ++r) strip[r * width + i] = columnResult[r];
    }
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(double);
  for (std::int64_t r = 0; r < M; ++r) std::memcpy(plane[r] + c0, strip + r * width, bytes);
}

// Strip rows (M rows of width doubles) into the columns c0 ... of the
// column-major output, a few columns at a time so that the writes stream.
void storeStripTransposed(const double* strip, std::int64_t M, int width, double* out) {
  constexpr int kGroup = 8;
  for (int i0 = 0; i0 < width; i0 += kGroup) {
    const int group = std::min(kGroup, width - i0);
    for (std::int64_t r = 0; r < M; ++r) {
      const double* from = strip + r * width + i0;
      for (int i = 0; i < group; ++i) out[r + (i0 + i) * M] = from[i];
    }
  }
}

}  // namespace

void reconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL, double* const* VER_DETAIL,
                   int j, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N;
  const TapSet k7 = tapSetOf(filterK7, j, kSlots7);
  const TapSet l7 = tapSetOf(filterL7, j, kSlots7);
  const TapSet h7 = tapSetOf(filterH7, j, kSlots7);

  std::vector<double> rowResult(static_cast<std::size_t>(columns));
  const std::size_t stripSize = static_cast<std::size_t>(rows) * std::min<std::int64_t>(kStripColumns, columns);
  std::vector<double> sum(stripSize), result(stripSize), column(rows), columnResult(rows);
  ConvolutionScratch scratch;

  filterRowsInPlace(path, HOR_DETAIL, k7, rowResult.data(), M, columns, scratch);
  filterRowsInPlace(path, VER_DETAIL, l7, rowResult.data(), M, columns, scratch);
  filterRowsInPlace(path, LOWPASS, h7, rowResult.data(), M, columns, scratch);

  // The column pass reads each plane as the row pass left it. Columns are
  // independent, so each strip of output columns is summed as soon as its
  // three planes are done: (HOR_DETAIL + LOWPASS) + VER_DETAIL, in that order.
  for (std::int64_t c0 = 0; c0 < columns; c0 += kStripColumns) {
    const int width = static_cast<int>(std::min<std::int64_t>(kStripColumns, columns - c0));
    const std::int64_t count = rows * width;
    filterColumnStrip(path, HOR_DETAIL, l7, rows, c0, width, sum.data(), column.data(), columnResult.data());
    filterColumnStrip(path, LOWPASS, h7, rows, c0, width, result.data(), column.data(), columnResult.data());
    for (std::int64_t k = 0; k < count; ++k) sum[k] = sum[k] + result[k];
    filterColumnStrip(path, VER_DETAIL, k7, rows, c0, width, result.data(), column.data(), columnResult.data());
    for (std::int64_t k = 0; k < count; ++k) sum[k] = sum[k] + result[k];
    storeStripTransposed(sum.data(), rows, width, ARRAY_OUT + c0 * rows);
  }
}

void reconstruct2dColumnMajor(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                              const double* VER_DETAIL, int j, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N, size = rows * columns;
  if (!allFinite(path, LOWPASS, size) || !allFinite(path, HOR_DETAIL, size) || !allFinite(path, VER_DETAIL, size)) {
    RowTable lowpassRows(M, N), horDetailRows(M, N), verDetailRows(M, N);
    lowpassRows.fillFromColumnMajor(LOWPASS);
    horDetailRows.fillFromColumnMajor(HOR_DETAIL);
    verDetailRows.fillFromColumnMajor(VER_DETAIL);
    reconstruct2d(ARRAY_OUT, lowpassRows.rows(), horDetailRows.rows(), verDetailRows.rows(), j, M, N);
    return;
  }

  // Frames along the rows, then along the columns, per plane.
  struct PlanePass {
    const double* plane;
    TapSet alongRows, alongColumns;
  };
  const PlanePass passes[3] = {
      {HOR_DETAIL, tapSetOf(filterK7, j, kSlots7), tapSetOf(filterL7, j, kSlots7)},
      {VER_DETAIL, tapSetOf(filterL7, j, kSlots7), tapSetOf(filterK7, j, kSlots7)},
      {LOWPASS, tapSetOf(filterH7, j, kSlots7), tapSetOf(filterH7, j, kSlots7)},
  };
  std::vector<double> scratchColumns(4 * static_cast<std::size_t>(rows));
  double* rowFiltered = scratchColumns.data();
  double* filtered[3] = {rowFiltered + rows, rowFiltered + 2 * rows, rowFiltered + 3 * rows};
  ConvolutionScratch scratch;
  const double* sources[kMaxTaps];
  // Output columns one tap spacing apart read the same plane columns but
  // one, so they are formed in that order, each spacing class in turn, while
  // those columns are still in cache. Every output column is independent.
  const std::int64_t spacing = std::max(1, tapSpacing(j));
  for (std::int64_t first = 0; first < std::min(spacing, columns); ++first)
    for (std::int64_t c = first; c < columns; c += spacing) {
      for (int p = 0; p < 3; ++p) {
        const PlanePass& pass = passes[p];
        for (int t = 0; t < pass.alongRows.count; ++t)
          sources[t] = pass.plane + mirroredIndex(c + pass.alongRows.offset[t], columns) * rows;
        weightedSum(path, sources, pass.alongRows.coefficient, pass.alongRows.count, rowFiltered, rows);
        convolveSignal(path, rowFiltered, rows, &pass.alongColumns, &filtered[p], 1, scratch);
      }
      // HOR_DETAIL plus LOWPASS first, VER_DETAIL added last.
      double* outColumn = ARRAY_OUT + c * rows;
      const double* hor = filtered[0];
      const double* ver = filtered[1];
      const double* low = filtered[2];
      for (std::int64_t r = 0; r < rows; ++r) outColumn[r] = (hor[r] + low[r]) + ver[r];
    }
}
