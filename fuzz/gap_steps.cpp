// SPDX-License-Identifier: BSD-3-Clause
#include "fuzz/gap_steps.h"

#include <cstddef>
#include <vector>

#include "core/filters.h"
#include "fuzz/gap_reference.h"

// Computes one scale of the 2D forward and inverse steps by copying each row or column into a
// contiguous buffer, convolving it with gapReferenceConvolve and storing the result. Inputs are
// tables of row pointers; outputs are column-major with M as leading dimension. The forward step
// keeps its row-smoothed intermediate in LOWPASS, so all rows must be done before the first
// column. The inverse filters its three planes in place, rows before columns, then adds them.
void gapDecompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                    int N) {
  const std::size_t rows = static_cast<std::size_t>(M);
  std::vector<double> rowBuffer(N), rowResult(N), columnBuffer(M), columnResult(M);
  // Rows: HOR_DETAIL, then the row-smoothed T into the LOWPASS plane.
  for (int r = 0; r < M; ++r) {
    for (int c = 0; c < N; ++c) rowBuffer[c] = X[r][c];
    gapReferenceConvolve(rowBuffer.data(), filterG5, rowResult.data(), j, N, kSlots5);
    for (int c = 0; c < N; ++c) HOR_DETAIL[r + c * rows] = rowResult[c];
    gapReferenceConvolve(rowBuffer.data(), filterH5, rowResult.data(), j, N, kSlots5);
    for (int c = 0; c < N; ++c) LOWPASS[r + c * rows] = rowResult[c];
  }
  // Columns: VER_DETAIL from X itself, then each column of T smoothed.
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) columnBuffer[r] = X[r][c];
    gapReferenceConvolve(columnBuffer.data(), filterG5, columnResult.data(), j, M, kSlots5);
    for (int r = 0; r < M; ++r) VER_DETAIL[r + c * rows] = columnResult[r];
    for (int r = 0; r < M; ++r) columnBuffer[r] = LOWPASS[r + c * rows];
    gapReferenceConvolve(columnBuffer.data(), filterH5, columnResult.data(), j, M, kSlots5);
    for (int r = 0; r < M; ++r) LOWPASS[r + c * rows] = columnResult[r];
  }
}

void gapReconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL, double* const* VER_DETAIL,
                      int j, int M, int N) {
  std::vector<double> rowBuffer(N), rowResult(N), columnBuffer(M), columnResult(M);
  struct Pass {
    double* const* plane;
    const double* alongRows;
    const double* alongColumns;
  } const passes[] = {
      {HOR_DETAIL, filterK7, filterL7}, {VER_DETAIL, filterL7, filterK7}, {LOWPASS, filterH7, filterH7}};
  for (int r = 0; r < M; ++r)
    for (const Pass& p : passes) {
      // The convolution reads samples on both sides of the one it writes, so it needs a copy of
      // the row, not the row itself.
      for (int c = 0; c < N; ++c) rowBuffer[c] = p.plane[r][c];
      gapReferenceConvolve(rowBuffer.data(), p.alongRows, rowResult.data(), j, N, kSlots7);
      for (int c = 0; c < N; ++c) p.plane[r][c] = rowResult[c];
    }
  for (int c = 0; c < N; ++c)
    for (const Pass& p : passes) {
      for (int r = 0; r < M; ++r) columnBuffer[r] = p.plane[r][c];
      gapReferenceConvolve(columnBuffer.data(), p.alongColumns, columnResult.data(), j, M, kSlots7);
      for (int r = 0; r < M; ++r) p.plane[r][c] = columnResult[r];
    }
  const std::size_t rows = static_cast<std::size_t>(M);
  // The grouping fixes the rounding: for 1e16, 1 and -1e16 in this order the sum is 0, while
  // adding the two details first would give 1.
  for (int r = 0; r < M; ++r)
    for (int c = 0; c < N; ++c) ARRAY_OUT[r + c * rows] = (HOR_DETAIL[r][c] + LOWPASS[r][c]) + VER_DETAIL[r][c];
}
