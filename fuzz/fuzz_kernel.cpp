// SPDX-License-Identifier: BSD-3-Clause
// atrousConvolve against the literal reference, bit for bit.
//
// Input: frame (1 byte, see frames.h), scale (1 byte, -40 ... 30), length
// request (2 bytes), then samples (fuzz_input.h). The length is the request
// reduced to what the reference can afford at that scale; scales too large
// for the literal sum at any length are held against the gap-skipping form
// of the same sum, which is itself held against the literal sum wherever
// both run.

#include <cstdint>
#include <string>
#include <vector>

#include "core/atrous_convolve.h"
#include "fuzz/frames.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/gap_reference.h"
#include "fuzz/kernel_paths.h"
#include "tests/oracle.h"

namespace {

constexpr int kLongestSignal = 1300;  // two and a half of the kernel's blocks of outputs
constexpr int kLongestGapSignal = 160;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const fuzz::FrameChoice frame = fuzz::readFrame(in);
  const int n = static_cast<int>(frame.slots.size());
  const int j = fuzz::readScale(in);
  const unsigned request = in.u16();

  const long long affordable = fuzz::kReferenceBudget / fuzz::termsPerSample(j, n);
  const bool literal = affordable >= 1;
  const long long longest = literal ? std::min<long long>(kLongestSignal, affordable) : kLongestGapSignal;
  const int N = static_cast<int>(request % (longest + 1));

  const std::vector<double> x = fuzz::readSamples(in, N);
  const std::string what =
      std::string(frame.name) + " n=" + std::to_string(n) + " j=" + std::to_string(j) + " N=" + std::to_string(N);

  std::vector<double> want(N);
  gapReferenceConvolve(x.data(), frame.slots.data(), want.data(), j, N, n);
  if (literal) {
    std::vector<double> literalWant(N);
    oracleAtrousConvolve(x.data(), frame.slots.data(), literalWant.data(), j, N, n);
    fuzz::requireSame(want, literalWant, what + ": gap-skipping reference against the literal one");
  }

  fuzz::onEveryKernelPath([&](const std::string& path) {
    const std::vector<double> xBefore = x;
    std::vector<double> y(N, -12345.678);
    atrousConvolve(x.data(), frame.slots.data(), y.data(), j, N, n);
    fuzz::requireSame(x, xBefore, what + path + ": input changed");
    fuzz::requireSame(y, want, what + path + (literal ? "" : " (gap-skipping reference)"));
  });
  return 0;
}
