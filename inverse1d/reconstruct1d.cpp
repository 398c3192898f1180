// SPDX-License-Identifier: BSD-3-Clause
#include "inverse1d/reconstruct1d.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/atrous_engine.h"
#include "core/parallel.h"
#include "core/scheme.h"

namespace {

// Outputs summed a run at a time: the smoothed term of a run waits in a
// buffer of this many doubles, which stays in cache, for its detail term.
constexpr std::int64_t kRun = 2048;

// The literal order of the step: each term filtered whole, with its NaNs,
// then the two added. Taken where an input holds an infinite or NaN sample.
void reconstructWhole(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N) {
  std::vector<double> smoothed(static_cast<std::size_t>(N));
  const Frame detail = kInverse1d.detail, lowpass = kInverse1d.lowpass;
  atrousConvolve(DETAIL, detail.coefficient, ARRAY_OUT, j, N, detail.slots);
  atrousConvolve(LOWPASS, lowpass.coefficient, smoothed.data(), j, N, lowpass.slots);
  for (int k = 0; k < N; ++k) ARRAY_OUT[k] = ARRAY_OUT[k] + smoothed[k];
}

}  // namespace

void reconstruct1d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N) {
  if (N <= 0) return;
  // The detail term lands in the output itself, the smoothed term of the
  // same run in a buffer of the run's length, and the two are added while
  // both are in cache: no scratch of the signal's length. Where either input
  // holds an infinite or NaN sample, the NaNs its frame makes off the taps
  // enter before the sum, so the step is done again in that order.
  const KernelPath path = activeKernelPath();
  const TapSet detail = tapSetOf(kInverse1d.detail.coefficient, j, kInverse1d.detail.slots);
  const TapSet lowpass = tapSetOf(kInverse1d.lowpass.coefficient, j, kInverse1d.lowpass.slots);
  std::atomic<bool> finite{true};
  parallelFor(static_cast<std::size_t>(N), grainFor(2), [&](std::size_t begin, std::size_t end) {
    ConvolutionScratch scratch;
    std::vector<double> smoothed(static_cast<std::size_t>(std::min<std::int64_t>(kRun, end - begin)));
    bool runsFinite = true;
    for (std::int64_t k0 = static_cast<std::int64_t>(begin); k0 < static_cast<std::int64_t>(end); k0 += kRun) {
      const std::int64_t k1 = std::min<std::int64_t>(static_cast<std::int64_t>(end), k0 + kRun);
      double* detailOut[1] = {ARRAY_OUT + k0};
      double* smoothedOut[1] = {smoothed.data()};
      runsFinite = convolveOutputs(path, DETAIL, N, &detail, detailOut, 1, k0, k1, scratch) && runsFinite;
      runsFinite = convolveOutputs(path, LOWPASS, N, &lowpass, smoothedOut, 1, k0, k1, scratch) && runsFinite;
      for (std::int64_t k = k0; k < k1; ++k) ARRAY_OUT[k] = ARRAY_OUT[k] + smoothed[static_cast<std::size_t>(k - k0)];
    }
    if (!runsFinite) finite.store(false, std::memory_order_relaxed);
  });
  if (!finite.load()) reconstructWhole(ARRAY_OUT, LOWPASS, DETAIL, j, N);
}
