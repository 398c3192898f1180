// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The wavelet modulus maxima of a signal (dymaxima1) and of an image
// (dymaxima2), and the singularities of a signal with their Lipschitz
// exponents (dylipschitz1). Each works in units where the input's largest
// magnitude is in (1/2, 1] (inputUnits) and gives its values back in the
// input's units, so that c = 2^k times the input gives the same positions
// and c times the values. Inputs are finite; planes are column-major M x N
// (element (r, c) at r + c * M). Every function may throw std::bad_alloc or
// StopRequested, holding nothing afterwards.

#include <cstddef>
#include <vector>

#include "core/stop_check.h"
#include "core/units.h"  // timesPow2

// The power of two k with max |X| * 2^-k in (1/2, 1] (0 when X is all zero).
int inputUnits(const double* X, std::size_t count);

// The maxima of every scale, one after the other: counts[j] of them for
// scale j, the first of scale j at the sum of the counts before it.
struct MaximaLists {
  std::vector<double> counts;
  std::vector<double> where;   // 1-based linear indices (2-D) or positions (1-D)
  std::vector<double> first;   // HOR (2-D) or DETAIL (1-D) there, in X's units
  std::vector<double> second;  // VER (2-D); empty for 1-D
};

// dymaxima2 of one M x N plane over the scales 0 .. J-1 (0 <= J, 2^J <=
// min(M, N) * 2 when J >= 1): LOWPASS (M x N) receives the LOWPASS of scale
// J-1 in X's units, lists the maxima whose modulus exceeds threshold times
// the largest modulus of their scale (the border keeps its maxima).
void maxima2d(const double* X, double* LOWPASS, int J, double threshold, int M, int N, MaximaLists* lists,
              const StopCheck& stop);

// dymaxima1 of a signal of N samples: LOWPASS (N) the LOWPASS of scale J-1,
// lists the positions k + 2^j - 1/2 (k 1-based) of the maxima of scale j and
// their DETAIL.
void maxima1d(const double* x, double* LOWPASS, int J, double threshold, int N, MaximaLists* lists,
              const StopCheck& stop);

// dylipschitz1 of a signal of N samples over the K consecutive scales
// `scales` (4 * 2^scales[K-1] <= N); noiseLevel < 0 estimates it. POS and
// ALPHA receive the singularities and exponents in increasing position;
// each line l has finest[l] (1-based into scales) and, K doubles per line,
// where[l * K + k] (its position at scales[k], 0 where it has none) and
// modulus[l * K + k] (the modulus used there, in x's units; 0 below finest).
struct Singularities {
  std::vector<double> pos, alpha, finest, where, modulus;
};
void lipschitz1d(const double* x, int N, const int* scales, int K, double threshold, double minStrength,
                 double noiseLevel, Singularities* found, const StopCheck& stop);
