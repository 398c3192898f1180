// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/units.h"
#include "edges/edges2d.h"

// What dyedges2 does with one grey plane around the detector (detectEdges2d):
// every step on column-major M x N arrays of doubles, so that each host that
// serves dyedges2 calls the same code (the row edges_dyedges2).

// values[0 .. count) times 2^e each, as timesPow2 (core/units.h) scales
// them (the scalings go from 2^-1024 to 2^1073 at most).
void edgesTimesPow2(double* values, std::size_t count, int e);

// The power of two k that puts the largest finite magnitude of X (NaN passed
// over, an infinite value counting as the largest finite one) in (1/2, 1];
// 0 where X holds no finite nonzero value.
int edgesUnitExponent(const double* X, std::size_t count);

// The infinite values of U (none of missing, which marks the NaN) replaced
// by the largest (for +Inf) or smallest (for -Inf) finite value of U, 0
// where U has none.
void clampInfinite(double* U, const std::uint8_t* missing, std::size_t count);

// The pixels of missing filled from the edge of each patch inward: at each
// round the pixels that have a known 4-neighbour take the mean of their
// known 4-neighbours, summed left, below, above, right; then they count
// as known. Pixels with no known pixel in their component stay as they are.
// Throws std::bad_alloc.
void fillMissing(double* U, const std::uint8_t* missing, int M, int N);

// gains[j] for j = 0 .. J-1: the 2-norm of the aligned plane (alignDetails)
// of scale j of the cascade of a unit impulse at (n/2, n/2) of an n x n
// zero image, n = 8 * 2^J: the noise gain of each scale's aligned planes.
// Held for the largest J asked so far (thread safe). Throws std::bad_alloc.
void edgesNoiseGains(int J, double* gains);

// The planes of dyedges2's struct S of one grey plane; nullptr for none.
struct EdgePlanes {
  double* modulus;  // K pages of M x N: the modulus, in X's units
  double* angle;    // K pages: its angle atan2(d/drow, d/dcol)
  std::uint8_t* maxima;  // K pages: 1 at the maxima of each scale, 0 elsewhere
  std::uint8_t* kept;    // K pages: 1 at the maxima kept on edge chains
  double* parent;   // K pages: the 1-based index of the maximum a kept one continues, else 0
  double* alpha;    // M x N: the Lipschitz exponent on E, NaN elsewhere
};

// dyedges2 on one grey M x N plane X as the user gave it (NaN and +-Inf
// allowed): scaled by a power of two into units where its largest finite
// magnitude is in (1/2, 1], infinities clamped, NaN filled, the detector run
// with the noise gains of its scales, and the results in X's units. E (M x N
// bytes) receives 1 on the edges and 0 elsewhere; noise and thresholds (2 values)
// the noise level (settings.noiseLevel, in X's units, when >= 0) and the
// modulus thresholds. planes (nullable) receives S. K = 0 scales, or an X
// all NaN, has no edges: zero planes, NaN exponents, noise 0 (or the one
// given). Throws std::bad_alloc.
void edgesOfPlane(const double* X, int M, int N, const int* scales, int K, EdgeSettings settings, std::uint8_t* E,
                  double* noise, double* thresholds, const EdgePlanes* planes);
