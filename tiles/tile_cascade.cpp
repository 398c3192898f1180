#include "tiles/tile_cascade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/atrous_convolve.h"
#include "core/atrous_engine.h"
#include "core/filters.h"
#include "core/kernel_path.h"
#include "core/scheme.h"

namespace {

// A column-major block of a plane: element (r, c) at data[r + c * leading].
struct Block {
  const double* data = nullptr;
  std::int64_t rows = 0, columns = 0, leading = 0;
  bool finite = true;
  std::vector<unsigned char> rowNonFinite;  // filled only when !finite
};

void examine(KernelPath path, Block& b) {
  b.finite = true;
  for (std::int64_t c = 0; c < b.columns && b.finite; ++c) b.finite = allFinite(path, b.data + c * b.leading, b.rows);
  if (b.finite) return;
  b.rowNonFinite.assign(static_cast<std::size_t>(b.rows), 0);
  for (std::int64_t c = 0; c < b.columns; ++c)
    for (std::int64_t r = 0; r < b.rows; ++r) {
      const double v = b.data[r + c * b.leading];
      if (!(v - v == 0.0)) b.rowNonFinite[r] = 1;
    }
}

struct Workspace {
  std::vector<double> rowFiltered, columnResult, row, rowResult;
  ConvolutionScratch scratch;
};

AxisRange relativeTo(AxisRange range, std::int64_t origin) { return {range.first - origin, range.last - origin}; }

// The block filtered along its rows (the second index) with alongRows, then
// along its columns with alongColumns (either may be null: no filter along
// that axis), each axis mirrored at the block's own edges, as one scale of
// the whole-matrix steps filters a whole plane. Only outRows x outColumns
// (relative to the block) are formed, into out (leading dimension
// outLeading). Filtering along the rows is, for a column of outputs, a
// weighted sum of whole columns of the block; the NaN that an infinite
// sample makes off the taps is put back along the rows that hold one.
void filterPlane(KernelPath path, const Block& b, const TapSet* alongRows, const TapSet* alongColumns,
                 AxisRange outRows, AxisRange outColumns, double* out, std::int64_t outLeading, Workspace& ws) {
  const std::int64_t width = outColumns.length();
  const AxisRange rowsRead = alongColumns ? AxisRange{0, b.rows} : outRows;
  const std::int64_t height = rowsRead.length();
  if (width <= 0 || outRows.length() <= 0) return;

  const double* columnsIn = nullptr;  // column c of the row-filtered plane at columnsIn + (c - first) * step
  std::int64_t columnStep = 0;
  if (alongRows) {
    ws.rowFiltered.resize(static_cast<std::size_t>(height * width));
    const double* sources[kMaxTaps];
    for (std::int64_t c = outColumns.first; c < outColumns.last; ++c) {
      for (int t = 0; t < alongRows->count; ++t)
        sources[t] = b.data + mirroredIndex(c + alongRows->offset[t], b.columns) * b.leading + rowsRead.first;
      weightedSum(path, sources, alongRows->coefficient, alongRows->count,
                  ws.rowFiltered.data() + (c - outColumns.first) * height, height);
    }
    if (!b.finite) {
      ws.row.resize(static_cast<std::size_t>(b.columns));
      ws.rowResult.assign(static_cast<std::size_t>(b.columns), 0.0);
      for (std::int64_t r = rowsRead.first; r < rowsRead.last; ++r) {
        if (!b.rowNonFinite[r]) continue;
        for (std::int64_t c = 0; c < b.columns; ++c) ws.row[c] = b.data[r + c * b.leading];
        double* filteredRow = ws.rowFiltered.data() + (r - rowsRead.first);
        for (std::int64_t c = outColumns.first; c < outColumns.last; ++c)
          ws.rowResult[c] = filteredRow[(c - outColumns.first) * height];
        restoreNaN(ws.row.data(), b.columns, *alongRows, ws.rowResult.data());
        for (std::int64_t c = outColumns.first; c < outColumns.last; ++c)
          filteredRow[(c - outColumns.first) * height] = ws.rowResult[c];
      }
    }
    columnsIn = ws.rowFiltered.data();
    columnStep = height;
  } else {
    columnsIn = b.data + outColumns.first * b.leading + rowsRead.first;
    columnStep = b.leading;
  }

  const std::size_t outBytes = static_cast<std::size_t>(outRows.length()) * sizeof(double);
  if (alongColumns) {
    ws.columnResult.resize(static_cast<std::size_t>(b.rows));
    double* const outputs[1] = {ws.columnResult.data()};
    for (std::int64_t i = 0; i < width; ++i) {
      convolveSignal(path, columnsIn + i * columnStep, b.rows, alongColumns, outputs, 1, ws.scratch);
      std::memcpy(out + i * outLeading, ws.columnResult.data() + outRows.first, outBytes);
    }
  } else {
    for (std::int64_t i = 0; i < width; ++i) std::memcpy(out + i * outLeading, columnsIn + i * columnStep, outBytes);
  }
}

void copyBlock(const Block& b, AxisRange rows, AxisRange columns, double* out, std::int64_t outLeading) {
  const std::size_t bytes = static_cast<std::size_t>(rows.length()) * sizeof(double);
  for (std::int64_t c = columns.first; c < columns.last; ++c)
    std::memcpy(out + (c - columns.first) * outLeading, b.data + rows.first + c * b.leading, bytes);
}

// The caller's data seen over one window of the image.
Block blockOf(const double* data, const TileGeometry& g, AxisRange rows, AxisRange columns) {
  Block b;
  b.data = data + (rows.first - g.dataRows.first) + (columns.first - g.dataColumns.first) * g.dataLeading;
  b.rows = rows.length();
  b.columns = columns.length();
  b.leading = g.dataLeading;
  return b;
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
  const KernelPath path = activeKernelPath();
  const TileWindow w = forwardWindow(g.imageRows, g.imageColumns, g.tileRows, g.tileColumns, J);
  Workspace ws;
  std::vector<double> held, next;
  Block current = blockOf(X, g, w.rows.window[0], w.columns.window[0]);
  for (int j = 0; j < J; ++j) {
    const AxisRange rows = w.rows.window[j], columns = w.columns.window[j];
    const AxisRange nextRows = w.rows.window[j + 1], nextColumns = w.columns.window[j + 1];
    examine(path, current);
    const TapSet detail = tapSetOf(filterG5, j, kSlots5);
    const TapSet smooth = tapSetOf(filterH5, j, kSlots5);
    const AxisRange tileRows = relativeTo(g.tileRows, rows.first),
                    tileColumns = relativeTo(g.tileColumns, columns.first);
    filterPlane(path, current, &detail, nullptr, tileRows, tileColumns, HOR_DETAIL + j * page, TM, ws);
    filterPlane(path, current, nullptr, &detail, tileRows, tileColumns, VER_DETAIL + j * page, TM, ws);
    next.resize(static_cast<std::size_t>(nextRows.length() * nextColumns.length()));
    filterPlane(path, current, &smooth, &smooth, relativeTo(nextRows, rows.first),
                relativeTo(nextColumns, columns.first), next.data(), nextRows.length(), ws);
    std::swap(held, next);
    current = Block{};
    current.data = held.data();
    current.rows = nextRows.length();
    current.columns = nextColumns.length();
    current.leading = nextRows.length();
    if (LOWPASSES)
      copyBlock(current, relativeTo(g.tileRows, nextRows.first), relativeTo(g.tileColumns, nextColumns.first),
                LOWPASSES + j * page, TM);
  }
  const AxisRange last = w.rows.window[J], lastColumns = w.columns.window[J];
  copyBlock(current, relativeTo(g.tileRows, last.first), relativeTo(g.tileColumns, lastColumns.first), LOWPASS, TM);
}

void inverseTile(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, std::int64_t pageStride,
                 const TileGeometry& g, int J, double* ARRAY_OUT) {
  const std::int64_t TM = g.tileRows.length(), TN = g.tileColumns.length();
  if (TM <= 0 || TN <= 0) return;
  const KernelPath path = activeKernelPath();
  const TileWindow w = inverseWindow(g.imageRows, g.imageColumns, g.tileRows, g.tileColumns, J);
  Workspace ws;
  std::vector<double> held, next, filtered[3];
  Block current = blockOf(LOWPASS, g, w.rows.window[0], w.columns.window[0]);
  for (int k = 0; k < J; ++k) {
    const int j = J - 1 - k;
    const AxisRange rows = w.rows.window[k], columns = w.columns.window[k];
    const AxisRange outRows = relativeTo(w.rows.window[k + 1], rows.first);
    const AxisRange outColumns = relativeTo(w.columns.window[k + 1], columns.first);
    const std::int64_t count = outRows.length() * outColumns.length();
    Block hor = blockOf(HOR_DETAIL + j * pageStride, g, rows, columns);
    Block ver = blockOf(VER_DETAIL + j * pageStride, g, rows, columns);
    examine(path, current);
    examine(path, hor);
    examine(path, ver);
    const TapSet k7 = tapSetOf(filterK7, j, kSlots7);
    const TapSet l7 = tapSetOf(filterL7, j, kSlots7);
    const TapSet h7 = tapSetOf(filterH7, j, kSlots7);
    for (auto& f : filtered) f.resize(static_cast<std::size_t>(count));
    filterPlane(path, hor, &k7, &l7, outRows, outColumns, filtered[0].data(), outRows.length(), ws);
    filterPlane(path, current, &h7, &h7, outRows, outColumns, filtered[1].data(), outRows.length(), ws);
    filterPlane(path, ver, &l7, &k7, outRows, outColumns, filtered[2].data(), outRows.length(), ws);
    // HOR_DETAIL plus LOWPASS first, VER_DETAIL added last, as the whole step sums them.
    next.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) next[i] = (filtered[0][i] + filtered[1][i]) + filtered[2][i];
    std::swap(held, next);
    current = Block{};
    current.data = held.data();
    current.rows = outRows.length();
    current.columns = outColumns.length();
    current.leading = outRows.length();
  }
  const AxisRange last = w.rows.window[J], lastColumns = w.columns.window[J];
  copyBlock(current, relativeTo(g.tileRows, last.first), relativeTo(g.tileColumns, lastColumns.first), ARRAY_OUT, TM);
}
