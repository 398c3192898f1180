// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The whole of dydenoise3 for one volume in units where its largest
// magnitude is in (1/2, 1]: the noise level estimated from the finest
// details, the noise gain of every scale, the forward steps, the bivariate
// shrinkage over a box of neighbours in 3-D and the exact inverse steps.
// Every result is that of the toolbox's M-file route
// (toolbox/private/dy_denoise_reference3.m over dyfwd3 and dyrec3) to the
// bit: the same steps (decompose3d, reconstructExact3d) on the same arrays,
// the same operations on every element in Octave's order (cumsum, the
// elementwise operators, max with a scalar, nth_element, median, norm), and
// as Octave's operators do them on Inf and NaN: the route refuses no noise
// level.
//
// Volumes are column-major M x N x P arrays (element (r, c, p) at
// r + c * M + p * M * N). Inputs are only read and finite; no output aliases
// an input. Between scales each function asks stop whether to go on and
// throws StopRequested if not; each may throw std::bad_alloc. Either way it
// holds nothing afterwards and its outputs are partly written. The work of
// every step is split over ranges through parallelFor, each element computed
// the same way whatever the split. Contract: 1 <= J <= kMaxScale + 1,
// M, N, P >= 1, window odd >= 1.

#include "core/stop_check.h"

// The noise level of the volume X from its finest details: DETAIL1 of
// scale 0 less its last row, differenced along dimensions 2 and 3, times 4,
// where the sum of the squares of the three details of scale min(3, J) - 1
// is in its lowest quarter: the median of its magnitude / 0.6745 / 8^1.5.
// 0 when a size is 1 (nothing to estimate from).
double noiseLevel3d(const double* X, int M, int N, int P, int J, const StopCheck& stop);

// Y from X with the J scales' noise levels noise[0 ... J-1]: every scale's
// three details shrunk with their parents one scale coarser (constant 2.4;
// soft thresholding at sqrt(2) at the coarsest) over a window^3 box, from
// the coarsest scale down, rebuilt with the exact inverse from the LOWPASS
// of scale J-1. Holds the LOWPASS entering each scale until its scale is
// done, and of the details those of the scale at hand and of its parents.
void denoise3d(const double* X, double* Y, int M, int N, int P, int J, const double* noise, int window,
               const StopCheck& stop);

// dydenoise3's route for one volume: sigma < 0 estimates the noise level
// (noiseLevel3d), the noise levels are sigma times noiseGains(J, 3), then
// denoise3d. Returns the sigma used; for sigma 0 (given or estimated) Y is X.
double denoiseVolume(const double* X, double* Y, int M, int N, int P, int J, double sigma, int window,
                     const StopCheck& stop);
