// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The whole of dydenoise1 and dydenoise2 (their 'exact' method) for one grey
// signal or image in units where its largest magnitude is in (1/2, 1]: the
// noise level estimated from the finest details, the noise gain of every
// scale, the forward steps, the bivariate shrinkage (shrink.h) and the exact
// inverse steps. Every result of the bivariate rule is that of the
// toolbox's M-file route to the bit: the same steps (decompose1d,
// decompose2d, shrinkPlane, reconstructExact1d, reconstructExact2d) on the
// same arrays, and the statistics in Octave's order (nth_element, median,
// norm). dydenoise2's Gaussian scale mixture (gsm.h) is compiled only.
//
// Planes are column-major M x N arrays (element (r, c) at r + c * M). Inputs
// are only read and finite; no output aliases an input. Between scales each
// function asks stop whether to go on and throws StopRequested if not; each
// may throw std::bad_alloc. Either way it holds nothing afterwards and its
// outputs are partly written. Contract: 1 <= J <= kMaxScale + 1, M, N >= 1.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/stop_check.h"
#include "denoise/plane_pool.h"

// How the detail coefficients are estimated: the bivariate rule with its
// window (shrink.h), or the Gaussian scale mixture (gsm.h).
enum class DenoiseModel { kBivariate, kGsm };

// The standard deviation of the detail of each scale 0 ... J-1 of the
// forward cascade for white noise of unit variance, away from the borders,
// into gains[0 ... J-1]: dims 1 for a signal's DETAIL, 2 for an image's
// HOR_DETAIL (VER_DETAIL has the same), 3 for a volume's DETAILk (times
// the squared norm of the smoothing along the two others). The 2-norm of the impulse response
// of each scale (in 2D times that of the smoothing along the other axis),
// accumulated as Octave's norm does, over the response that Octave's conv
// gives (its values are exact: sums of products of the taps, multiples of
// 2^-3j far above the last place). From scale 21 on, whose responses
// would take gigabytes, the squared norms come from the smooth response's
// autocorrelation at lags 0, 2^j and 2^(j+1), carried from scale to scale
// (they agree with the whole responses' norms to about 1e-12).
void noiseGains(int J, int dims, double* gains);

// The noise level of the M x N image X estimated from its finest details:
// the median absolute deviation of the difference down the columns of
// HOR_DETAIL of scale 0 (times 2), over the pixels where the gradient modulus
// of scale min(3, J) - 1 is in its lowest quarter, / 0.6745 / 8; or
// patchNoise where that is lower (NaN: none). 0 for a single row.
double noiseLevel2d(const double* X, int M, int N, int J, double patchNoise, const StopCheck& stop);

// The noise level of the M x N image X from its 5 x 5 patches, taken every
// stride pixels along each axis (3, or more so that about 2^13 at most are
// taken): the square root of the least eigenvalue of their covariance, over
// 1 - sqrt(25 / n) for n patches; NaN for fewer than 100 patches. As Octave
// forms it: column means summed in order, P' * P from BLAS's dsyrk and the
// eigenvalues from LAPACK's dsyev (the libraries the host links, so the
// host's bits).
double patchNoise2d(const double* X, int M, int N);

// The same for a signal of N samples from its DETAIL rows (J rows of N,
// row j at j * N): the difference of DETAIL of scale 0 (DETAIL of dyfwd1 at
// scale 0 on it) where |DETAIL| of scale min(3, J) - 1 is in its lowest
// quarter, / 0.6745 / sqrt(96).
double noiseLevel1d(const double* DETAIL, int N, int J, const StopCheck& stop);

// The LOWPASS entering each scale j = 1 ... J of the image X (M x N), made
// once in planes of pool: element j of the result (element 0 is empty).
std::vector<Plane> enteringLowpasses2d(const double* X, int M, int N, int J, PlanePool& pool,
                                       const StopCheck& stop);

// Y from X, M x N, with the J scales' noise levels noise[0 ... J-1] (> 0,
// finite) and the odd window: every scale's detail planes shrunk with their
// parents one scale coarser (constant 1.6; soft thresholding at sqrt(2) at
// the coarsest), from the coarsest scale down, rebuilt with the exact inverse
// from the LOWPASS of scale J-1. Holds the LOWPASS entering each scale until
// its scale is done and, of the details, only the planes of the scale at hand
// and of its parents: at most J + 4 planes of scratch besides Y. With model
// kGsm, each scale's two planes are estimated together by gsmScale (gsm.h)
// for the image's noise level sigma, in place of the bivariate rule (noise
// and window then unused).
void denoise2d(const double* X, double* Y, int M, int N, int J, const double* noise, int window,
               const StopCheck& stop, DenoiseModel model = DenoiseModel::kBivariate, double sigma = 0);

// The same for a signal of N samples (constant sqrt(3), sqrt(2) at the
// coarsest). When sigma < 0 the noise level is estimated (noiseLevel1d) and
// the noise levels are sigma times noiseGains(J, 1). Returns the sigma used;
// for sigma 0 (given or estimated), Y is X and the gains are not formed.
// noiseOk is set false (and Y left unwritten) where a noise level is not
// finite and > 0.
double denoise1d(const double* x, double* y, int N, int J, double sigma, int window, bool* noiseOk,
                 const StopCheck& stop);

// dydenoise2's route for one grey image: sigma < 0 estimates the noise level
// (noiseLevel2d with patchNoise2d), the noise levels are sigma times
// noiseGains(J, 2), then denoise2d with model. Returns and sets as
// denoise1d does.
double denoiseImage(const double* X, double* Y, int M, int N, int J, double sigma, int window, bool* noiseOk,
                    const StopCheck& stop, DenoiseModel model = DenoiseModel::kBivariate);

// The count elements of X denoised by route in units where their largest
// magnitude is in (1/2, 1]: X times 2^-k (k from the largest magnitude, 0 for
// an X of zeros) and a given sigma (>= 0; < 0: estimate it) times 2^-k, at
// most the largest double, passed to route(U, sigmaInUnits), which writes
// Y in units and returns the noise level it used; Y and that level are then
// brought back to X's units (times 2^k), Y being X where the level is 0.
// Returns the level: the one given, or the estimate. c*X for a power of two
// c that keeps c*X exact thus gives exactly c*Y.
double denoiseInUnits(const double* X, double* Y, std::size_t count, double sigma,
                      const std::function<double(const double* U, double sigmaInUnits)>& route);
