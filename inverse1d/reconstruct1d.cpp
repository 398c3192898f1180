#include "inverse1d/reconstruct1d.h"

#include <cstddef>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/filters.h"

void reconstruct1d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N) {
  if (N <= 0) return;
  // The detail term lands in the output itself; only the smoothed term needs
  // a buffer of its own before the two are added.
  std::vector<double> smoothed(static_cast<std::size_t>(N));
  atrousConvolve(DETAIL, filterK7, ARRAY_OUT, j, N, kSlots7);
  atrousConvolve(LOWPASS, filterH7, smoothed.data(), j, N, kSlots7);
  for (int k = 0; k < N; ++k) ARRAY_OUT[k] = ARRAY_OUT[k] + smoothed[k];
}
