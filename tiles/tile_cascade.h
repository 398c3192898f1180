// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The forward and the published inverse cascade of a matrix, computed for
// one rectangular tile of the outputs from the part of the input that the
// tile's samples depend on, bit for bit what the whole cascade gives there.
//
// Every output sample of a scale is a sum over a frame dilated to that
// scale, so it depends on the previous scale's intermediate within a fixed
// reach on either side (the whole frame, zero slots included: an infinite
// sample there makes NaN). Each scale of a tile is that scale's step
// (decompose2d, reconstruct2d) applied to a window of the scale's input, of
// which the outputs that the next scale or the tile needs are kept: inside,
// the window holds every sample they read; at the image borders, where the
// cascade mirrors each scale's own intermediate, not the input, a window
// that starts or ends at the border mirrors the same samples as the whole
// computation as long as the mirrored positions lie inside the window.
// They do whenever the window is clipped at one border only; a window clipped
// at both (a short axis, a tile near both borders, or a scale whose mirror
// continues periodically) is the whole axis, which is the whole computation
// along it.
//
// Positions are counted from 0; ranges are half-open [first, last).

#include <cstdint>
#include <vector>

struct AxisRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t length() const { return last - first; }
};

// Along one axis of `length` samples, the windows of a cascade whose steps
// read `reach[k]` samples either side (in the order they run): window[k] is
// the part of step k's input that is read, window[steps] the tile itself.
struct AxisPlan {
  std::vector<AxisRange> window;
};

AxisPlan planAxis(std::int64_t length, AxisRange tile, const std::vector<std::int64_t>& reach);

// Reach of each step, in the order the steps run (stepReach of
// core/scheme.h): the forward scales j = 0 ... J-1, the inverse scales
// j = J-1 ... 0. J <= kMaxScaleCount.
std::vector<std::int64_t> forwardReach(int J);
std::vector<std::int64_t> inverseReach(int J);

// Where a tile sits: the image size, the tile, and the block of the image
// that the caller holds (its first row and column in the image, its size,
// and its leading dimension: element (r, c) of the block at r + c * ld).
struct TileGeometry {
  std::int64_t imageRows = 0, imageColumns = 0;
  AxisRange tileRows, tileColumns;
  AxisRange dataRows, dataColumns;
  std::int64_t dataLeading = 0;
};

// Rows and columns of the image that the forward (or inverse) cascade of J
// scales reads for the tile: the data must cover both.
struct TileWindow {
  AxisPlan rows, columns;
};
TileWindow forwardWindow(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                         int J);
TileWindow inverseWindow(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                         int J);

// The forward cascade over the tile. X is the block of the image described
// by g (only read); it covers forwardWindow's first windows. The outputs are
// column-major TM x TN planes (TM, TN the tile's rows and columns): LOWPASS
// the last scale's, HOR_DETAIL and VER_DETAIL J pages each (page j at
// j * TM * TN), and LOWPASSES, when not null, J pages of every scale's
// LOWPASS. For J = 0 LOWPASS is the tile of X.
// Throws std::bad_alloc, holding nothing afterwards.
void forwardTile(const double* X, const TileGeometry& g, int J, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL,
                 double* LOWPASSES);

// The published inverse cascade over the tile: scale J-1 down to 0, each
// the step of reconstruct2d applied to the previous result and that scale's
// detail planes. LOWPASS is a block as described by g; HOR_DETAIL and
// VER_DETAIL are J pages of blocks of that shape, page j at j * pageStride.
// ARRAY_OUT is the TM x TN tile. Throws std::bad_alloc, holding nothing.
void inverseTile(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, std::int64_t pageStride,
                 const TileGeometry& g, int J, double* ARRAY_OUT);

// One inverse scale j of an M x N matrix with its output columns first ...
// last - 1 alone formed, into ARRAY_OUT of M x (last - first), aliasing no
// plane (reconstruct2dColumns, or an exact inverse of the same shape).
using InverseTileStep = void (*)(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                                 const double* VER_DETAIL, int j, int M, int N, int first, int last);

// inverseTile with another step at each scale, over the windows w that suit
// it (window[k] of each axis read by the step that undoes scale J-1-k).
void inverseTileWith(InverseTileStep step, const TileWindow& w, const double* LOWPASS, const double* HOR_DETAIL,
                     const double* VER_DETAIL, std::int64_t pageStride, const TileGeometry& g, int J,
                     double* ARRAY_OUT);
