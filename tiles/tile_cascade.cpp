// SPDX-License-Identifier: BSD-3-Clause
#include "tiles/tile_cascade.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "core/parallel.h"
#include "core/scheme.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"

namespace {

// rows x columns of a column-major block (element (r, c) at from[r + c *
// fromLeading]) into another (at to[r + c * toLeading]).
// The columns go to the threads that take them, so that an output's pages
// fault in on the threads that write them.
void copyBlock(const double* from, std::int64_t fromLeading, std::int64_t rows, std::int64_t columns, double* to,
               std::int64_t toLeading) {
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(double);
  parallelFor(static_cast<std::size_t>(std::max<std::int64_t>(columns, 0)),
              grainFor(static_cast<std::size_t>(std::max<std::int64_t>(rows, 1))),
              [&](std::size_t begin, std::size_t end) {
                for (std::int64_t c = static_cast<std::int64_t>(begin); c < static_cast<std::int64_t>(end); ++c)
                  std::memcpy(to + c * toLeading, from + c * fromLeading, bytes);
              });
}

// A window of a plane of the image, held column-major on its own.
struct Window {
  AxisRange rows, columns;
  std::vector<double> values;
  std::int64_t size() const { return rows.length() * columns.length(); }
  // The part of the image `partRows` x `partColumns`, inside the window, into out.
  void copyPart(AxisRange partRows, AxisRange partColumns, double* out, std::int64_t outLeading) const {
    copyBlock(values.data() + (partRows.first - rows.first) + (partColumns.first - columns.first) * rows.length(),
              rows.length(), partRows.length(), partColumns.length(), out, outLeading);
  }
};

// The window of the caller's data (a block of the image as g describes it).
void fromData(const double* data, const TileGeometry& g, AxisRange rows, AxisRange columns, Window& w) {
  w.rows = rows;
  w.columns = columns;
  w.values.resize(static_cast<std::size_t>(w.size()));
  copyBlock(data + (rows.first - g.dataRows.first) + (columns.first - g.dataColumns.first) * g.dataLeading,
            g.dataLeading, rows.length(), columns.length(), w.values.data(), rows.length());
}

// The part rows x columns of `from`, inside it, into `to` as a window of its own.
void narrowInto(const Window& from, AxisRange rows, AxisRange columns, Window& to) {
  to.rows = rows;
  to.columns = columns;
  to.values.resize(static_cast<std::size_t>(to.size()));
  from.copyPart(rows, columns, to.values.data(), rows.length());
}

TileWindow windowOf(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                    const std::vector<std::int64_t>& reach) {
  return {planAxis(imageRows, tileRows, reach), planAxis(imageColumns, tileColumns, reach)};
}

}  // namespace

AxisPlan planAxis(std::int64_t length, AxisRange tile, const std::vector<std::int64_t>& reach) {
  const std::size_t steps = reach.size();
  AxisPlan plan;
  plan.window.resize(steps + 1);
  plan.window[steps] = tile;
  // What step k must read is what the steps after it read, widened by its
  // own reach, within the axis.
  std::int64_t remaining = 0;
  for (std::size_t k = steps; k-- > 0;) {
    remaining += reach[k];
    plan.window[k] = {std::max<std::int64_t>(0, tile.first - remaining), std::min(length, tile.last + remaining)};
  }
  // A window that ends at one border mirrors that scale's intermediate there
  // from its own samples: the outputs it keeps read mirrored positions up to
  // reach[k] - 1 samples in from the border. The window extends at least
  // reach[k] beyond the tile on its other side, so those positions lie inside
  // it, in the first mirror image; where that side is clipped too, the
  // window is the whole axis, which is the whole computation (a mirror that
  // continues periodically included).
  return plan;
}

std::vector<std::int64_t> forwardReach(int J) {
  std::vector<std::int64_t> reach;
  for (int j = 0; j < J; ++j) reach.push_back(stepReach(kForward2d, j));
  return reach;
}

std::vector<std::int64_t> inverseReach(int J) {
  std::vector<std::int64_t> reach;
  for (int j = J - 1; j >= 0; --j) reach.push_back(stepReach(kInverse2d, j));
  return reach;
}

TileWindow forwardWindow(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                         int J) {
  return windowOf(imageRows, imageColumns, tileRows, tileColumns, forwardReach(J));
}

TileWindow inverseWindow(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                         int J) {
  return windowOf(imageRows, imageColumns, tileRows, tileColumns, inverseReach(J));
}

void forwardTile(const double* X, const TileGeometry& g, int J, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL,
                 double* LOWPASSES) {
  const std::int64_t TM = g.tileRows.length(), TN = g.tileColumns.length(), page = TM * TN;
  if (TM <= 0 || TN <= 0) return;
  const TileWindow w = forwardWindow(g.imageRows, g.imageColumns, g.tileRows, g.tileColumns, J);
  // current: the window[j] of the input of scale j (X, then the LOWPASS of
  // the scale before).
  Window current, lowpass, hor, ver;
  fromData(X, g, w.rows.window[0], w.columns.window[0], current);
  for (int j = 0; j < J; ++j) {
    lowpass.rows = current.rows;
    lowpass.columns = current.columns;
    lowpass.values.resize(current.values.size());
    // The details in the tile's columns alone.
    for (Window* detail : {&hor, &ver}) {
      detail->rows = current.rows;
      detail->columns = g.tileColumns;
      detail->values.resize(static_cast<std::size_t>(detail->size()));
    }
    // The whole matrix's step on the window: the outputs kept lie where it
    // computes what the whole matrix's step does (tile_cascade.h).
    decompose2dDetailColumns(current.values.data(), lowpass.values.data(), hor.values.data(), ver.values.data(), j,
                             static_cast<int>(current.rows.length()), static_cast<int>(current.columns.length()),
                             static_cast<int>(g.tileColumns.first - current.columns.first),
                             static_cast<int>(g.tileColumns.last - current.columns.first));
    hor.copyPart(g.tileRows, g.tileColumns, HOR_DETAIL + j * page, TM);
    ver.copyPart(g.tileRows, g.tileColumns, VER_DETAIL + j * page, TM);
    if (LOWPASSES) lowpass.copyPart(g.tileRows, g.tileColumns, LOWPASSES + j * page, TM);
    narrowInto(lowpass, w.rows.window[j + 1], w.columns.window[j + 1], current);
  }
  current.copyPart(g.tileRows, g.tileColumns, LOWPASS, TM);
}

void inverseTileWith(InverseTileStep step, const TileWindow& w, const double* LOWPASS, const double* HOR_DETAIL,
                     const double* VER_DETAIL, std::int64_t pageStride, const TileGeometry& g, int J,
                     double* ARRAY_OUT) {
  if (g.tileRows.length() <= 0 || g.tileColumns.length() <= 0) return;
  // current: the window[k] of the LOWPASS that step k takes.
  Window current, hor, ver, result;
  fromData(LOWPASS, g, w.rows.window[0], w.columns.window[0], current);
  for (int k = 0; k < J; ++k) {
    const int j = J - 1 - k;
    fromData(HOR_DETAIL + j * pageStride, g, current.rows, current.columns, hor);
    fromData(VER_DETAIL + j * pageStride, g, current.rows, current.columns, ver);
    // The columns that the next step reads alone.
    result.rows = current.rows;
    result.columns = w.columns.window[k + 1];
    result.values.resize(static_cast<std::size_t>(result.size()));
    // The whole matrix's step on the window, as in forwardTile.
    step(result.values.data(), current.values.data(), hor.values.data(), ver.values.data(), j,
         static_cast<int>(current.rows.length()), static_cast<int>(current.columns.length()),
         static_cast<int>(result.columns.first - current.columns.first),
         static_cast<int>(result.columns.last - current.columns.first));
    narrowInto(result, w.rows.window[k + 1], w.columns.window[k + 1], current);
  }
  current.copyPart(g.tileRows, g.tileColumns, ARRAY_OUT, g.tileRows.length());
}

void inverseTile(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, std::int64_t pageStride,
                 const TileGeometry& g, int J, double* ARRAY_OUT) {
  inverseTileWith(reconstruct2dColumns, inverseWindow(g.imageRows, g.imageColumns, g.tileRows, g.tileColumns, J),
                  LOWPASS, HOR_DETAIL, VER_DETAIL, pageStride, g, J, ARRAY_OUT);
}
