// SPDX-License-Identifier: BSD-3-Clause
#include "forward1d/decompose1d.h"

#include "core/atrous_engine.h"
#include "core/scheme.h"

void decompose1d(const double* x, double* LOWPASS, double* DETAIL, int j, int N) {
  if (N <= 0) return;
  // Both frames in one sweep over the signal, so that it is read from memory
  // once. The kernel leaves x unchanged and writes every output element.
  const TapSet sets[2] = {tapSetOf(kForward1d.detail, j), tapSetOf(kForward1d.lowpass, j)};
  double* const outputs[2] = {DETAIL, LOWPASS};
  ConvolutionScratch scratch;
  convolveSignal(activeKernelPath(), x, N, sets, outputs, 2, scratch);
}
