// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// A literal transcription of the dilated convolution and of the three steps,
// kept as the reference that the production code is held against. Its cost
// follows the dilated length, 2^j * (n - 1) + 1 per sample: use it only at
// small scales. Never linked into a plug-in.

void oracleAtrousConvolve(const double* x, const double* F, double* y, int j, int N, int n);
void oracleDecompose1d(const double* x, double* LOWPASS, double* DETAIL, int j, int N);
void oracleDecompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                       int N);
void oracleReconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL,
                         double* const* VER_DETAIL, int j, int M, int N);

// One output sample of the literal sum over every position of the dilated
// frame, samples read through the mirror continued with period 2N.
double oracleAtrousSample(const double* x, const double* F, long long k, int j, int N, int n);
