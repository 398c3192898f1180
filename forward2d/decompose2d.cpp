#include "forward2d/decompose2d.h"

#include <cstddef>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/filters.h"

void decompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j,
                 int M, int N) {
  if (M <= 0 || N <= 0) return;
  const std::size_t rows = static_cast<std::size_t>(M);

  std::vector<double> rowResult(static_cast<std::size_t>(N));
  std::vector<double> columnBuffer(rows);
  std::vector<double> columnResult(rows);

  // Row pass: HOR_DETAIL, then the row-smoothed matrix T into LOWPASS.
  for (int r = 0; r < M; ++r) {
    atrousConvolve(X[r], filterG5, rowResult.data(), j, N, kSlots5);
    for (int c = 0; c < N; ++c) HOR_DETAIL[r + c * rows] = rowResult[c];
    atrousConvolve(X[r], filterH5, rowResult.data(), j, N, kSlots5);
    for (int c = 0; c < N; ++c) LOWPASS[r + c * rows] = rowResult[c];
  }

  // Column pass: VER_DETAIL from the unfiltered input, then each column of T
  // smoothed in place. Every row of T is in place before the first column.
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) columnBuffer[r] = X[r][c];
    atrousConvolve(columnBuffer.data(), filterG5, VER_DETAIL + c * rows, j, M, kSlots5);
    double* lowpassColumn = LOWPASS + c * rows;
    atrousConvolve(lowpassColumn, filterH5, columnResult.data(), j, M, kSlots5);
    for (int r = 0; r < M; ++r) lowpassColumn[r] = columnResult[r];
  }
}
