// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The exact inverse cascade of a matrix (reconstructExact2d at the scales
// J-1 down to 0) computed for one rectangular tile of its output from the
// part of the planes that the tile depends on, bit for bit what the whole
// cascade gives there.
//
// Where both axes of every scale take the local formulas of the exact
// inverse (3 * 2^(J-1) <= min(M, N): the coarsest scale's one-sided band
// fits in the image, which holds for the finer scales too), every output
// sample of scale j is a fixed sum over coefficients within 3 * 2^j of it
// along each axis, in the same order wherever it is computed. A window of
// the image that starts at the image's first sample serves the one-sided
// band there exactly; one that starts inside keeps its outputs 3 * 2^j or
// more past its own start, beyond its own one-sided band. A window that
// reaches the image's last sample continues the planes about the same centre
// as the whole image, half a tap spacing past the end, which reads back up
// to 4 * 2^j samples from that end; the finer scales' reach already puts the
// window's start that far back, so the windows are those of the published
// inverse, 3 * (2^J - 1) either side of the tile. Elsewhere (a
// scale whose band does not fit, where an axis is solved as a whole, or the
// mirror continues periodically) the window is the whole image: the tile is
// then the whole computation.
//
// Positions are counted from 0; ranges are half-open [first, last).

#include <cstdint>

#include "tiles/tile_cascade.h"

// Whether the tiles of an M x N image with J scales are served from windows
// smaller than the image (see above).
bool exactTilesAreLocal(std::int64_t imageRows, std::int64_t imageColumns, int J);

// window[k] of each axis is the part of step k's input that is read (step k
// undoes the scale J-1-k); window[J] is the tile.
TileWindow exactInverseWindow(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows,
                              AxisRange tileColumns, int J);

// The exact inverse cascade over the tile. LOWPASS is a block of the image
// as described by g (only read), covering exactInverseWindow's first
// windows; HOR_DETAIL and VER_DETAIL are J pages of blocks of that shape,
// page j at j * pageStride. ARRAY_OUT is the TM x TN tile, column-major.
// J <= kMaxScaleCount. Throws std::bad_alloc, holding nothing afterwards.
void exactInverseTile(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL,
                      std::int64_t pageStride, const TileGeometry& g, int J, double* ARRAY_OUT);
