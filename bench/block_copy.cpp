/*
 * Splits the columns into blocks of eight and, within a block, fills the rows one after another.
 * Full blocks take a loop of constant length; the last, narrower block has its own.
 */
#include "bench/block_copy.h"

#include <algorithm>
#include <cstddef>

namespace {
// Eight doubles: one cache line of each row per block.
constexpr int kBlockColumns = 8;
}  // namespace

void copyColumnMajorIntoRows(const double* data, double* const* rows, int M, int N) {
  if (M <= 0 || N <= 0) return;
  const std::size_t stride = static_cast<std::size_t>(M);
  for (int c0 = 0; c0 < N; c0 += kBlockColumns) {
    // For N = 20 the widths are 8, 8 and 4.
    const int width = std::min(kBlockColumns, N - c0);
    const double* block = data + static_cast<std::size_t>(c0) * stride;
    if (width == kBlockColumns) {
      for (int r = 0; r < M; ++r) {
        double* row = rows[r] + c0;
        for (int i = 0; i < kBlockColumns; ++i) row[i] = block[r + i * stride];
      }
    } else {
      for (int r = 0; r < M; ++r) {
        double* row = rows[r] + c0;
        for (int i = 0; i < width; ++i) row[i] = block[r + i * stride];
      }
    }
  }
}
