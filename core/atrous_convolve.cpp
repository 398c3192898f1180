// SPDX-License-Identifier: BSD-3-Clause
#include "core/atrous_convolve.h"

#include "core/atrous_engine.h"

void atrousConvolve(const double* x, const double* F, double* y, int j, int N, int n) {
  // An empty signal returns before any setup, leaving y untouched.
  if (N <= 0) return;
  const TapSet taps = tapSetOf(F, j, n);
  ConvolutionScratch scratch;
  // convolveSignal takes a list of outputs, here just one.
  double* outputs[1] = {y};
  convolveSignal(activeKernelPath(), x, N, &taps, outputs, 1, scratch);
}
