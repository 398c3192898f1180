// SPDX-License-Identifier: BSD-3-Clause
#include "inverse1d/reconstruct1d.h"

#include <cstddef>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/scheme.h"

void reconstruct1d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N) {
  if (N <= 0) return;
  // The detail term lands in the output itself; only the smoothed term needs
  // a buffer of its own before the two are added.
  std::vector<double> smoothed(static_cast<std::size_t>(N));
  const Frame detail = kInverse1d.detail, lowpass = kInverse1d.lowpass;
  atrousConvolve(DETAIL, detail.coefficient, ARRAY_OUT, j, N, detail.slots);
  atrousConvolve(LOWPASS, lowpass.coefficient, smoothed.data(), j, N, lowpass.slots);
  for (int k = 0; k < N; ++k) ARRAY_OUT[k] = ARRAY_OUT[k] + smoothed[k];
}
