// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The 'lsq' method of dydenoise1 and dydenoise2: from the exact inverse Y of
// the shrunk coefficients c of X (denoise1d, denoise2d), `iterations` steps
// of conjugate gradients on |W y - c|^2 (CGLS, solve/cgls.h), W the forward
// cascade of J scales, tolerance 0: it stops early only where the gradient
// vanishes or a step length is not finite. c is made again from X with the
// same steps and noise levels as the chains use, so it is the chains' c to
// the bit. Planes are column-major; Y is overwritten with the result. May
// throw std::bad_alloc or StopRequested, holding nothing afterwards.

#include <vector>

#include "core/stop_check.h"

// The noise levels of the J scales for the noise level sigma: sigma times
// noiseGains(J, dims) (denoise/denoise_chain.h), as the chains form them.
std::vector<double> noiseLevels(int J, int dims, double sigma);

// A signal of N samples, noise[0 ... J-1] the noise levels of its scales.
void refine1d(const double* x, double* y, int N, int J, const double* noise, int window, double iterations,
              const StopCheck& stop);

// An M x N image. Memory-lean: the scales are taken one at a time from the
// coarsest, the LOWPASS entering each scale of X held until its scale is
// done and that of Y made again where it is needed; for one step neither c
// nor the residual is held whole, for more the residual c - W y alone (its
// 2J + 1 planes) besides a few planes.
void refine2d(const double* X, double* Y, int M, int N, int J, const double* noise, int window, double iterations,
              const StopCheck& stop);
