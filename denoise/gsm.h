// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Bayes least squares estimation under a Gaussian scale mixture (Portilla,
// Strela, Wainwright and Simoncelli, 2003) over the undecimated planes of an
// image's cascade. Each coefficient's neighbourhood vector y holds the 3 x 3
// neighbours, 2^j apart at scale j, of BOTH detail planes of its scale and,
// where there is a next scale, the two parents (the planes of scale j + 1,
// moved as the bivariate rule moves them, shrink.h): 20 values, 18 at the
// coarsest. The model: y = sqrt(z) u + w, u Gaussian of covariance C_u, w
// the noise, of covariance C_w, z a hidden multiplier.
//
// C_w is the covariance that the filters give white noise: exact, from the
// impulse responses of the forward steps (the responses of the detail planes
// are separable, so each entry is the product of two 1D cross-correlations).
// The frame is redundant, so C_w is (nearly) singular: the estimate works in
// the directions of y where the noise's variance is above 1e-6 of its
// largest, and passes the part of y in the others through (white noise puts
// nothing there). C_u is C_y - C_w, C_y the mean of y y' over the plane, its
// negative part (in the frame where C_w is white) dropped. ln z takes 12
// evenly spaced values in [-20.5, 1.5], of equal prior weight (Jeffreys'
// prior 1/z on a log grid); the values where z times C_u's largest
// eigenvalue (whitened) is below 1e-3 are taken as one, at the largest of
// them, of their summed weight (there the posterior and the Wiener gains are
// those of z = 0 to that fraction). The estimate of each centre coefficient
// is the mean of E[x | y, z] (a Wiener filter) over the posterior of z given
// y, computed for several rows at once in vectors (two, or four where the
// processor has AVX2; the same bits either way).
//
// Planes are column-major M x N arrays; neighbours and parents outside the
// plane are taken at the nearest index inside. Every coefficient is computed
// by the same operations whatever the split over threads (the statistics
// are summed down each column, then over the columns in order).

#include "core/stop_check.h"

// The 1D impulse responses of the forward cascade on a signal of L samples
// (the impulse at (L - 1) / 2): smooth[j] the LOWPASS entering scale j
// (smooth[0] the impulse itself) and detail[j] the DETAIL of scale j, for
// j = 0 ... J, each L long (smooth J + 2 of them, detail J + 1).
void impulseResponses(int J, int L, double* smooth, double* detail);

// One scale j with its planes H and V (HOR_DETAIL and VER_DETAIL) and the
// raw planes of scale j + 1 (parentH, parentV; both null at the coarsest)
// into outH and outV (aliasing nothing), for white noise of standard
// deviation sigma in the image (> 0; below 1e-150 the planes are copied, as
// they are where an eigenvalue problem fails). Throws std::bad_alloc or
// StopRequested.
void gsmScale(const double* H, const double* V, const double* parentH, const double* parentV, double* outH,
              double* outV, int M, int N, int j, double sigma, const StopCheck& stop);
