// SPDX-License-Identifier: BSD-3-Clause
// The exact inverses: the round trip from the forward steps within 1e-13 of
// the largest magnitude at every sample, and any coefficients at all (Inf,
// NaN, any bits) served without a fault, on every kernel path with the same
// bits.
//
// Input: mode (1 byte: bit 0 selects 2D, bit 1 raw coefficients instead of a
// signal to transform), scale (1 byte, 0 ... 30), then the length (2 bytes)
// or the rows and columns (1 byte each), then samples (fuzz_input.h): the
// signal, or the planes one after the other.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "exact/reconstruct_exact.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/kernel_paths.h"

namespace {

constexpr int kLongestSignal = 2000;
constexpr int kLargestSide = 48;

// A signal whose round trip the tolerance speaks for: finite, and of a
// magnitude at which neither the forward step overflows nor its rounding
// sinks below the subnormals.
bool servesTheTolerance(const std::vector<double>& x, double* largest) {
  *largest = 0.0;
  for (double v : x) {
    if (!std::isfinite(v)) return false;
    *largest = std::max(*largest, std::fabs(v));
  }
  return *largest == 0.0 || (*largest >= 1e-280 && *largest <= 1e280);
}

void requireClose(const std::vector<double>& got, const std::vector<double>& want, double largest,
                  const std::string& what) {
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!(std::fabs(got[i] - want[i]) <= 1e-13 * largest))
      fuzz::fail(what + ": index " + std::to_string(i) + " got " + fuzz::describe(got[i]) + ", want " +
                 fuzz::describe(want[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t mode = in.byte();
  const bool twoD = mode & 1, raw = mode & 2;
  const int j = in.byte() % 31;
  int M = 1, N;
  if (twoD) {
    M = 1 + in.byte() % kLargestSide;
    N = 1 + in.byte() % kLargestSide;
  } else {
    N = in.u16() % (kLongestSignal + 1);
  }
  const std::size_t count = static_cast<std::size_t>(M) * N;
  std::string what = (twoD ? "2D " + std::to_string(M) + "x" : std::string("1D ")) + std::to_string(N) +
                     " j=" + std::to_string(j) + (raw ? " raw" : "");

  std::vector<double> x, lowpass(count), hor(count), ver(count);
  if (raw) {
    lowpass = fuzz::readSamples(in, count);
    hor = fuzz::readSamples(in, count);
    ver = fuzz::readSamples(in, count);
  } else {
    x = fuzz::readSamples(in, count);
    if (twoD)
      decompose2d(x.data(), lowpass.data(), hor.data(), ver.data(), j, M, N);
    else
      decompose1d(x.data(), lowpass.data(), hor.data(), j, N);
  }
  const std::vector<double> lowpassBefore = lowpass, horBefore = hor, verBefore = ver;

  std::vector<double> first;
  fuzz::onEveryKernelPath([&](const std::string& path) {
    std::vector<double> out(count, -1.0);
    if (twoD)
      reconstructExact2d(out.data(), lowpass.data(), hor.data(), ver.data(), j, M, N);
    else
      reconstructExact1d(out.data(), lowpass.data(), hor.data(), j, N);
    fuzz::requireSame(lowpass, lowpassBefore, what + path + ": LOWPASS changed");
    fuzz::requireSame(hor, horBefore, what + path + ": a detail plane changed");
    fuzz::requireSame(ver, verBefore, what + path + ": a detail plane changed");
    if (first.empty())
      first = out;
    else
      fuzz::requireSame(out, first, what + path + ": another path gives other bits");
    double largest;
    if (!raw && servesTheTolerance(x, &largest)) requireClose(out, x, largest, what + path + ": round trip");
  });
  return 0;
}
