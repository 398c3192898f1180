#include "inverse2d/reconstruct2d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/atrous_engine.h"
#include "core/filters.h"

namespace {

// Columns filtered together in the column pass: a tile of kTileColumns
// columns is gathered from the rows, filtered down its length as one flat
// array (each lane one column), and written back.
constexpr int kTileColumns = 8;

// Scratch of the column pass, taken once per call.
struct ColumnTiles {
  std::int64_t M;
  std::int64_t firstPosition;  // mirrored position of the first row of the extended tile
  std::int64_t extendedRows;
  std::vector<double> extended;  // extendedRows x width: the columns with their mirrored ends
  std::vector<double> result;    // M x width: one plane filtered
  std::vector<double> sum;       // M x width: (HOR_DETAIL + LOWPASS) + VER_DETAIL
  std::vector<double> column, columnResult;

  ColumnTiles(std::int64_t rows, std::int64_t reach) : M(rows) {
    // Within the usual limit (reach <= M) the taps read positions -reach ...
    // M - 1 + reach; beyond it every tap offset is folded into one period,
    // and positions 0 ... 3M - 1 cover every window.
    if (reach <= M) {
      firstPosition = -reach;
      extendedRows = M + 2 * reach;
    } else {
      firstPosition = 0;
      extendedRows = 3 * M;
    }
    extended.resize(static_cast<std::size_t>(extendedRows) * kTileColumns);
    result.resize(static_cast<std::size_t>(M) * kTileColumns);
    sum.resize(result.size());
    column.resize(static_cast<std::size_t>(M));
    columnResult.resize(column.size());
  }

  std::int64_t tapStart(std::int64_t offset) const {
    return firstPosition < 0 ? offset - firstPosition : (offset % (2 * M) + 2 * M) % (2 * M);
  }
};

void filterRowsInPlace(KernelPath path, double* const* plane, const TapSet& taps, double* rowResult, int M,
                       std::int64_t N, ConvolutionScratch& scratch) {
  double* const outputs[1] = {rowResult};
  for (int r = 0; r < M; ++r) {
    convolveSignal(path, plane[r], N, &taps, outputs, 1, scratch);
    std::memcpy(plane[r], rowResult, static_cast<std::size_t>(N) * sizeof(double));
  }
}

// Columns c0 ... c0 + width - 1 of the plane filtered with the taps into out
// (M rows of width doubles), and written back into the plane's rows.
void filterColumnTile(KernelPath path, double* const* plane, const TapSet& taps, std::int64_t c0, int width,
                      ColumnTiles& tiles, double* out) {
  const std::int64_t M = tiles.M;
  double* extended = tiles.extended.data();
  const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(double);
  for (std::int64_t e = 0; e < tiles.extendedRows; ++e)
    std::memcpy(extended + e * width, plane[mirroredIndex(tiles.firstPosition + e, M)] + c0, bytes);

  // Row r of the tile reads extended row r + tapStart(offset) for each tap,
  // so the whole tile is one weighted sum over M * width doubles.
  const double* sources[kMaxTaps];
  for (int t = 0; t < taps.count; ++t) sources[t] = extended + tiles.tapStart(taps.offset[t]) * width;
  weightedSum(path, sources, taps.coefficient, taps.count, out, M * width);

  // The rows 0 ... M - 1 themselves lie in the extended tile from row
  // -firstPosition on (within the limit) or from row 0 (beyond it).
  const double* own = extended + (tiles.firstPosition < 0 ? -tiles.firstPosition : 0) * width;
  if (!allFinite(path, own, M * width)) {
    for (int i = 0; i < width; ++i) {
      for (std::int64_t r = 0; r < M; ++r) tiles.column[r] = own[r * width + i];
      for (std::int64_t r = 0; r < M; ++r) tiles.columnResult[r] = out[r * width + i];
      restoreNaN(tiles.column.data(), M, taps, tiles.columnResult.data());
      for (std::int64_t r = 0; r < M; ++r) out[r * width + i] = tiles.columnResult[r];
    }
  }

  for (std::int64_t r = 0; r < M; ++r) std::memcpy(plane[r] + c0, out + r * width, bytes);
}

}  // namespace

void reconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL,
                   double* const* VER_DETAIL, int j, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const KernelPath path = activeKernelPath();
  const std::int64_t rows = M, columns = N;
  const TapSet k7 = tapSetOf(filterK7, j, kSlots7);
  const TapSet l7 = tapSetOf(filterL7, j, kSlots7);
  const TapSet h7 = tapSetOf(filterH7, j, kSlots7);

  std::vector<double> rowResult(static_cast<std::size_t>(columns));
  ConvolutionScratch scratch;
  ColumnTiles tiles(rows, k7.reach);

  filterRowsInPlace(path, HOR_DETAIL, k7, rowResult.data(), M, columns, scratch);
  filterRowsInPlace(path, VER_DETAIL, l7, rowResult.data(), M, columns, scratch);
  filterRowsInPlace(path, LOWPASS, h7, rowResult.data(), M, columns, scratch);

  // The column pass reads each plane as the row pass left it. Columns are
  // independent, so each tile of output columns is summed as soon as its
  // three planes are done: (HOR_DETAIL + LOWPASS) + VER_DETAIL, in that order.
  double* sum = tiles.sum.data();
  double* result = tiles.result.data();
  for (std::int64_t c0 = 0; c0 < columns; c0 += kTileColumns) {
    const int width = static_cast<int>(std::min<std::int64_t>(kTileColumns, columns - c0));
    const std::int64_t count = rows * width;
    filterColumnTile(path, HOR_DETAIL, l7, c0, width, tiles, sum);
    filterColumnTile(path, LOWPASS, h7, c0, width, tiles, result);
    for (std::int64_t k = 0; k < count; ++k) sum[k] = sum[k] + result[k];
    filterColumnTile(path, VER_DETAIL, k7, c0, width, tiles, result);
    for (std::int64_t k = 0; k < count; ++k) sum[k] = sum[k] + result[k];

    double* outColumns = ARRAY_OUT + c0 * rows;
    for (std::int64_t r = 0; r < rows; ++r)
      for (int i = 0; i < width; ++i) outColumns[r + i * rows] = sum[r * width + i];
  }
}
