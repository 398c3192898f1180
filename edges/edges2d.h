// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstdint>

// Per-pixel steps of the multiscale edge detector (the compiled core of the
// toolbox's dyedges2). Every plane is a column-major M x N array of doubles
// (element (r, c) at r + c * M), every mask one byte per pixel (0 or 1).

// The detail planes of scale j moved onto the pixels. hor and ver are
// paddedM x paddedN planes of an image that had `pad` mirrored rows and
// columns put ahead of it; gx and gy receive the M x N planes of the image
// itself (M = paddedM - pad, N = paddedN - pad). HOR_DETAIL(r, c) belongs to
// the point (r + (2^j - 1)/2, c + 2^j - 1/2) and VER_DETAIL to the transposed
// offsets; the half sample is the mean of two neighbours, rows first.
void alignDetails(const double* hor, const double* ver, double* gx, double* gy, int j, int paddedM, int paddedN,
                  int pad);

struct EdgeSettings {
  double lowThreshold;  // hysteresis thresholds at the detection scale, in noise units
  double highThreshold;
  double followThreshold;  // what a finer maximum must clear, in noise units
  double minStrength;      // floor of the thresholds: a fraction of the 99.5th percentile
  double noiseLevel;       // the image's noise; negative: estimated from the finest details
  double radius;           // continuation radius in pixels
  double angleTolerance;   // largest angle difference of a continuation, radians
  double minLength;        // components of the edge map with fewer pixels are dropped
  int outputIndex;         // index into scales of the scale whose positions E holds
  // With a ratio > 0, two scales or more, and where the size allows the
  // scale one coarser than the detection scale: a chain of the detection
  // scale is dropped where the largest coarser modulus within 2 radius of
  // each of its pixels sums to more than this ratio of its own modulus.
  double coarserRatio = 0.0;
};

// The structure of the edges beside the map, each plane column-major:
// K pages of M x N for the scales in order, alpha one M x N plane.
struct EdgeStructure {
  double* modulus;  // the gradient modulus of each scale on the pixels
  double* angle;    // its angle atan2(gy, gx)
  // At a maximum of the scale's strength: -1 where it is not kept; on an edge
  // chain, the 1-based linear index of the kept maximum one scale coarser
  // that it continues, or -2 where it continues none. 0 off the maxima.
  double* maxima;
  double* alpha;    // at each pixel of E, the Lipschitz exponent; NaN elsewhere
};

// The whole detector on the M x N image X (finite): the cascade over the
// scales 0 .. scales[K-1] of X with its mirror ahead, the noise estimate, the
// maxima of every scale in scales (increasing), detection and hysteresis at
// the coarsest, the chains followed and grown down to outputIndex, the
// composed edge map E (M x N bytes), pixels of `missing` (nullable) cleared
// and short components dropped. gains[j] is the noise gain of the aligned
// planes of scale j. noise and thresholds (2 doubles) receive the noise level
// and the [low high] modulus thresholds. With structure (nullable), its planes
// are filled too: the strength whose maxima a scale keeps is the modulus at
// the coarsest scale and the geometric mean of the modulus and the one a
// scale coarser below it; alpha is the slope of log2 of the modulus against
// j from the output scale up, the modulus taken at each scale as the largest
// within radius pixels per scale of the edge pixel. Throws std::bad_alloc,
// holding nothing.
void detectEdges2d(const double* X, const std::uint8_t* missing, std::uint8_t* E, double* noise, double* thresholds,
                   const int* scales, int K, const double* gains, const EdgeSettings& settings, int M, int N,
                   const EdgeStructure* structure = nullptr);
