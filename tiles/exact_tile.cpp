#include "tiles/exact_tile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/scheme.h"
#include "exact/reconstruct_exact.h"

namespace {

// Samples either side that one output of scale j reads along an axis: the
// exact inverse's synthesis frames span as many slots as the published
// inverse's.
constexpr std::int64_t exactReach(int j) { return stepReach(kInverse2d, j); }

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

// rows x columns of a block (element (r, c) at from[r + c * leading]) into
// a column-major array with leading dimension rows.
void copyBlock(const double* from, std::int64_t leading, std::int64_t rows, std::int64_t columns, double* to) {
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(double);
  for (std::int64_t c = 0; c < columns; ++c) std::memcpy(to + c * rows, from + c * leading, bytes);
}

// Where element (rows.first, columns.first) of the image lies in the caller's block.
const double* dataAt(const double* data, const TileGeometry& g, AxisRange rows, AxisRange columns) {
  return data + (rows.first - g.dataRows.first) + (columns.first - g.dataColumns.first) * g.dataLeading;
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
  const std::int64_t TM = g.tileRows.length(), TN = g.tileColumns.length();
  if (TM <= 0 || TN <= 0) return;
  const TileWindow w = exactInverseWindow(g.imageRows, g.imageColumns, g.tileRows, g.tileColumns, J);
  // current holds the window[k] block of the intermediate that step k undoes.
  const AxisRange firstRows = w.rows.window[0], firstColumns = w.columns.window[0];
  std::vector<double> current(static_cast<std::size_t>(firstRows.length() * firstColumns.length()));
  copyBlock(dataAt(LOWPASS, g, firstRows, firstColumns), g.dataLeading, firstRows.length(), firstColumns.length(),
            current.data());
  std::vector<double> hor, ver, result;
  for (int k = 0; k < J; ++k) {
    const int j = J - 1 - k;
    const AxisRange rows = w.rows.window[k], columns = w.columns.window[k];
    const AxisRange nextRows = w.rows.window[k + 1], nextColumns = w.columns.window[k + 1];
    const std::int64_t M = rows.length(), N = columns.length();
    const std::size_t count = static_cast<std::size_t>(M * N);
    hor.resize(count);
    ver.resize(count);
    result.resize(count);
    copyBlock(dataAt(HOR_DETAIL + j * pageStride, g, rows, columns), g.dataLeading, M, N, hor.data());
    copyBlock(dataAt(VER_DETAIL + j * pageStride, g, rows, columns), g.dataLeading, M, N, ver.data());
    // The whole-image step on the window: the outputs kept lie where it
    // computes what the whole image's step computes (see the header).
    reconstructExact2d(result.data(), current.data(), hor.data(), ver.data(), j, static_cast<int>(M),
                       static_cast<int>(N));
    current.resize(static_cast<std::size_t>(nextRows.length() * nextColumns.length()));
    copyBlock(result.data() + (nextRows.first - rows.first) + (nextColumns.first - columns.first) * M, M,
              nextRows.length(), nextColumns.length(), current.data());
  }
  const AxisRange last = w.rows.window[J], lastColumns = w.columns.window[J];
  copyBlock(current.data() + (g.tileRows.first - last.first) + (g.tileColumns.first - lastColumns.first) * TM, TM, TM,
            TN, ARRAY_OUT);
}
