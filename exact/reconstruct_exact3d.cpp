// SPDX-License-Identifier: BSD-3-Clause
#include "exact/reconstruct_exact3d.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/atrous_engine.h"
#include "core/huge_pages.h"
#include "core/parallel.h"
#include "exact/exact_axis.h"

void reconstructExact3d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL1, const double* DETAIL2,
                        const double* DETAIL3, int j, int M, int N, int P) {
  if (M <= 0 || N <= 0 || P <= 0) return;
  const std::int64_t slab = std::int64_t{M} * N, count = slab * P;
  if (j < 0) {
    std::fill(ARRAY_OUT, ARRAY_OUT + count, std::numeric_limits<double>::quiet_NaN());
    return;
  }
  const KernelPath path = activeKernelPath();
  const ExactAxis first = exactAxisOf(j, M), second = exactAxisOf(j, N), third = exactAxisOf(j, P);

  // H_1 H_2 DETAIL3, slab by slab: down each column, then along the rows.
  // Advised for huge pages before it is first touched: its page faults
  // would otherwise be a large part of the call.
  std::unique_ptr<double[]> smoothed(new double[static_cast<std::size_t>(count)]);
  adviseHugePages(smoothed.get(), static_cast<std::size_t>(count) * sizeof(double));
  parallelFor(static_cast<std::size_t>(P), grainFor(2 * static_cast<std::size_t>(slab)), [&](std::size_t begin, std::size_t end) {
    std::vector<double> columns(static_cast<std::size_t>(slab));
    LineScratch firstScratch, secondScratch;
    for (std::int64_t p = static_cast<std::int64_t>(begin); p < static_cast<std::int64_t>(end); ++p) {
      const double* detail = DETAIL3 + p * slab;
      for (std::int64_t c = 0; c < N; ++c)
        smoothLines(path, first, detail + c * M, columns.data() + c * M, 1, firstScratch);
      smoothLines(path, second, columns.data(), smoothed.get() + p * slab, M, secondScratch);
    }
  });

  // R_3 across the pages: the samples of a line along dimension 3 are the
  // slabs, every element of a slab its own line.
  {
    LineScratch thirdScratch;
    reconstructLines(path, third, LOWPASS, smoothed.get(), ARRAY_OUT, slab, thirdScratch);
  }
  smoothed.reset();

  // Then slab by slab: R_2 along the rows with H_1 DETAIL2, R_1 down the
  // columns with DETAIL1, in place of the slab R_3 gave.
  parallelFor(static_cast<std::size_t>(P), grainFor(2 * static_cast<std::size_t>(slab)), [&](std::size_t begin, std::size_t end) {
    std::vector<double> detail(static_cast<std::size_t>(slab)), rebuilt(static_cast<std::size_t>(slab));
    LineScratch firstScratch, secondScratch;
    for (std::int64_t p = static_cast<std::int64_t>(begin); p < static_cast<std::int64_t>(end); ++p) {
      const std::int64_t at = p * slab;
      for (std::int64_t c = 0; c < N; ++c)
        smoothLines(path, first, DETAIL2 + at + c * M, detail.data() + c * M, 1, firstScratch);
      reconstructLines(path, second, ARRAY_OUT + at, detail.data(), rebuilt.data(), M, secondScratch);
      for (std::int64_t c = 0; c < N; ++c)
        reconstructLines(path, first, rebuilt.data() + c * M, DETAIL1 + at + c * M, ARRAY_OUT + at + c * M, 1,
                         firstScratch);
    }
  });
}
