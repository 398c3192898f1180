// SPDX-License-Identifier: BSD-3-Clause
#include "tiles/exact_tile.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/scheme.h"
#include "exact/reconstruct_exact.h"

namespace {

// Samples either side that one output of scale j reads along an axis: the
// exact inverse's synthesis frames span as many slots as the published
// inverse's.
constexpr std::int64_t exactReach(int j) { return stepReach(kInverse2d, j); }

// reconstructExact2d with the columns first ... last - 1 of its result kept,
// as inverseTileWith takes a step.
void exactColumns(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, int j,
                  int M, int N, int first, int last) {
  std::vector<double> whole(static_cast<std::size_t>(M) * static_cast<std::size_t>(N));
  reconstructExact2d(whole.data(), LOWPASS, HOR_DETAIL, VER_DETAIL, j, M, N);
  std::copy(whole.begin() + static_cast<std::ptrdiff_t>(first) * M,
            whole.begin() + static_cast<std::ptrdiff_t>(last) * M, ARRAY_OUT);
}

AxisPlan planExactAxis(std::int64_t length, AxisRange tile, int J, bool local) {
  AxisPlan plan;
  plan.window.resize(static_cast<std::size_t>(J) + 1);
  plan.window[J] = tile;
  for (int k = J - 1; k >= 0; --k) {
    if (!local) {
      plan.window[k] = {0, length};
      continue;
    }
    const int j = J - 1 - k;
    const std::int64_t reach = exactReach(j), spacing = tapSpacing(j);
    const AxisRange out = plan.window[k + 1];
    AxisRange in{std::max<std::int64_t>(0, out.first - reach), std::min(length, out.last + reach)};
    // Past the end the planes continue as p -> 2 length - 1 - spacing - p:
    // the furthest read, out.last - 1 + reach, comes from this sample. The
    // finer scales' reach keeps out.first <= length - spacing, so this never
    // widens the window; it states what the window must hold.
    if (out.last + reach > length)
      in.first = std::min(in.first, std::max<std::int64_t>(0, 2 * length - 4 * spacing - out.last));
    plan.window[k] = in;
  }
  return plan;
}

}  // namespace

bool exactTilesAreLocal(std::int64_t imageRows, std::int64_t imageColumns, int J) {
  return J == 0 || exactReach(J - 1) <= std::min(imageRows, imageColumns);
}

TileWindow exactInverseWindow(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows,
                              AxisRange tileColumns, int J) {
  const bool local = exactTilesAreLocal(imageRows, imageColumns, J);
  return {planExactAxis(imageRows, tileRows, J, local), planExactAxis(imageColumns, tileColumns, J, local)};
}

void exactInverseTile(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL,
                      std::int64_t pageStride, const TileGeometry& g, int J, double* ARRAY_OUT) {
  // The whole image's step on each window: the outputs kept lie where it
  // computes what the whole image's step computes (see the header).
  inverseTileWith(exactColumns, exactInverseWindow(g.imageRows, g.imageColumns, g.tileRows, g.tileColumns, J), LOWPASS,
                  HOR_DETAIL, VER_DETAIL, pageStride, g, J, ARRAY_OUT);
}
