#include "inverse2d/reconstruct2d.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/filters.h"

namespace {

void filterRowsInPlace(double* const* plane, const double* frame, std::vector<double>& rowResult, int j,
                       int M, int N) {
  for (int r = 0; r < M; ++r) {
    atrousConvolve(plane[r], frame, rowResult.data(), j, N, kSlots7);
    std::memcpy(plane[r], rowResult.data(), static_cast<std::size_t>(N) * sizeof(double));
  }
}

void filterColumnInPlace(double* const* plane, const double* frame, std::vector<double>& columnBuffer,
                         std::vector<double>& columnResult, int c, int j, int M) {
  for (int r = 0; r < M; ++r) columnBuffer[r] = plane[r][c];
  atrousConvolve(columnBuffer.data(), frame, columnResult.data(), j, M, kSlots7);
  for (int r = 0; r < M; ++r) plane[r][c] = columnResult[r];
}

}  // namespace

void reconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL,
                   double* const* VER_DETAIL, int j, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const std::size_t rows = static_cast<std::size_t>(M);

  std::vector<double> rowResult(static_cast<std::size_t>(N));
  std::vector<double> columnBuffer(rows);
  std::vector<double> columnResult(rows);

  filterRowsInPlace(HOR_DETAIL, filterK7, rowResult, j, M, N);
  filterRowsInPlace(VER_DETAIL, filterL7, rowResult, j, M, N);
  filterRowsInPlace(LOWPASS, filterH7, rowResult, j, M, N);

  // The column pass reads each plane as the row pass left it. Columns are
  // independent, so each output column is summed as soon as its three planes
  // are done; the order within each sum fixes the rounding.
  for (int c = 0; c < N; ++c) {
    filterColumnInPlace(HOR_DETAIL, filterL7, columnBuffer, columnResult, c, j, M);
    filterColumnInPlace(VER_DETAIL, filterK7, columnBuffer, columnResult, c, j, M);
    filterColumnInPlace(LOWPASS, filterH7, columnBuffer, columnResult, c, j, M);
    double* outColumn = ARRAY_OUT + c * rows;
    for (int r = 0; r < M; ++r) outColumn[r] = (HOR_DETAIL[r][c] + LOWPASS[r][c]) + VER_DETAIL[r][c];
  }
}
