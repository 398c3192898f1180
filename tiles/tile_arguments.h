// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Reading the small integer vectors that place a tile (gateway side only):
// whole numbers held as a real double row or column of a given length.

#include <cmath>
#include <cstdint>
#include <new>

#include "core/scale.h"
#include "host/host_call.h"
#include "tiles/tile_cascade.h"

// count whole numbers, each in [lowest, highest], into values.
inline bool wholeNumbersFromInput(HostCall& call, int input, std::size_t count, double lowest, double highest,
                                  std::int64_t* values) {
  if (!call.isDouble(input) || call.isComplex(input) || call.isSparse(input) || call.dimensionCount(input) != 2 ||
      call.elementCount(input) != count)
    return false;
  const double* v = call.realData(input);
  for (std::size_t i = 0; i < count; ++i) {
    if (!(v[i] >= lowest && v[i] <= highest) || v[i] != std::floor(v[i])) return false;
    values[i] = static_cast<std::int64_t>(v[i]);
  }
  return true;
}

// Largest number of rows or columns a host array can have here.
constexpr double kMaxExtent = 2147483647.0;

// IMAGE_SIZE [M N], then TILE [firstRow lastRow firstColumn lastColumn]
// (counted from 1, inclusive) inside it.
inline bool imageSizeFromInput(HostCall& call, int input, std::int64_t size[2]) {
  return wholeNumbersFromInput(call, input, 2, 1.0, kMaxExtent, size);
}

inline bool tileFromInput(HostCall& call, int input, const std::int64_t size[2], AxisRange* rows, AxisRange* columns) {
  std::int64_t t[4];
  if (!wholeNumbersFromInput(call, input, 4, 1.0, kMaxExtent, t)) return false;
  if (t[0] > t[1] || t[1] > size[0] || t[2] > t[3] || t[3] > size[1]) return false;
  *rows = {t[0] - 1, t[1]};
  *columns = {t[2] - 1, t[3]};
  return true;
}

// J, the number of scales: a whole number 0 ... kMaxScaleCount (scales 0 ... kMaxScale).
inline bool scaleCountFromInput(HostCall& call, int input, int* J) {
  std::int64_t value = 0;
  if (!wholeNumbersFromInput(call, input, 1, 0.0, kMaxScaleCount, &value)) return false;
  *J = static_cast<int>(value);
  return true;
}

// The rows and columns of the image that a tile's cascade reads first: the
// part of the image its data must cover.
struct DataWindow {
  AxisRange rows, columns;
};

// The data window of a cascade's plan (forwardWindow or inverseWindow bound
// to a tile), taken out of the plan so that the gateway holds no memory when
// it reports an error or creates an output. False when the plan's memory
// cannot be had; nothing is held then either.
template <class Plan>
bool dataWindowOf(Plan plan, DataWindow* window) {
  try {
    const TileWindow w = plan();
    window->rows = w.rows.window[0];
    window->columns = w.columns.window[0];
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// WINDOW, the data a tile needs, as the 1 x 4 row [firstRow lastRow
// firstColumn lastColumn] counted from 1.
inline void windowToOutput(HostCall& call, int output, const DataWindow& w) {
  double* v = call.createOutput(output, 1, 4);
  v[0] = static_cast<double>(w.rows.first + 1);
  v[1] = static_cast<double>(w.rows.last);
  v[2] = static_cast<double>(w.columns.first + 1);
  v[3] = static_cast<double>(w.columns.last);
}

// Whether the data block (ORIGIN, counted from 1, and its size) lies inside
// the image and covers the given window; fills the geometry's data fields.
inline bool dataCovers(const HostCall& call, int data, const std::int64_t origin[2], const std::int64_t size[2],
                       const DataWindow& w, TileGeometry* g) {
  const std::int64_t rows = static_cast<std::int64_t>(call.rows(data));
  const std::int64_t columns = static_cast<std::int64_t>(call.columns(data));
  g->dataRows = {origin[0] - 1, origin[0] - 1 + rows};
  g->dataColumns = {origin[1] - 1, origin[1] - 1 + columns};
  g->dataLeading = rows;
  return g->dataRows.last <= size[0] && g->dataColumns.last <= size[1] && g->dataRows.first <= w.rows.first &&
         g->dataRows.last >= w.rows.last && g->dataColumns.first <= w.columns.first &&
         g->dataColumns.last >= w.columns.last;
}
