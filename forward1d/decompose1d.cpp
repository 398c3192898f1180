// SPDX-License-Identifier: BSD-3-Clause
#include "forward1d/decompose1d.h"

#include <atomic>

#include "core/atrous_engine.h"
#include "core/parallel.h"
#include "core/scheme.h"

void decompose1d(const double* x, double* LOWPASS, double* DETAIL, int j, int N) {
  if (N <= 0) return;
  // Both frames in one sweep over the signal, so that it is read from memory
  // once. The kernel leaves x unchanged and writes every output element,
  // each range of outputs on the thread that takes it; the NaNs that
  // infinite and NaN samples make off the taps are put back once all are
  // written.
  const KernelPath path = activeKernelPath();
  const TapSet sets[2] = {tapSetOf(kForward1d.detail, j), tapSetOf(kForward1d.lowpass, j)};
  double* const outputs[2] = {DETAIL, LOWPASS};
  std::atomic<bool> finite{true};
  parallelFor(static_cast<std::size_t>(N), grainFor(2), [&](std::size_t begin, std::size_t end) {
    ConvolutionScratch scratch;
    double* const range[2] = {DETAIL + begin, LOWPASS + begin};
    if (!convolveOutputs(path, x, N, sets, range, 2, static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end),
                         scratch))
      finite.store(false, std::memory_order_relaxed);
  });
  if (!finite.load())
    for (const int s : {0, 1}) restoreNaN(x, N, sets[s], outputs[s]);
}
