// SPDX-License-Identifier: BSD-3-Clause
// reconstruct1d against the literal reference, bit for bit.
//
// Input: scale (1 byte, -40 ... 30), length request (2 bytes), then the
// samples of LOWPASS, then those of DETAIL (fuzz_input.h). Where the literal
// step cannot be afforded, it is held against the same sums in the
// gap-skipping form of each of its two convolutions (tests/step_reference.h),
// which is itself held against the literal form wherever that runs.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filters.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/kernel_paths.h"
#include "inverse1d/reconstruct1d.h"
#include "tests/step_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const int j = fuzz::readScale(in);
  // Two literal sums of 7 slots per output sample.
  const fuzz::SignalCase signal = fuzz::readSignalCase(in, j, 2, kSlots7);
  const int N = signal.N;
  const bool literal = signal.literal;

  const std::vector<double> lowpass = fuzz::readSamples(in, N);
  const std::vector<double> detail = fuzz::readSamples(in, N);
  const std::string what = "j=" + std::to_string(j) + " N=" + std::to_string(N);
  const Planes planes{lowpass, detail};
  const std::vector<double> want = literalStep(Step::Reconstruct1d, kGapForm, planes, j, 1, N)[0];
  if (literal)
    fuzz::requireSame(want, literalStep(Step::Reconstruct1d, kOracleForm, planes, j, 1, N)[0],
                      what + ": gap-skipping reference against the literal one");

  fuzz::onEveryKernelPath([&](const std::string& path) {
    const std::vector<double> L = lowpass, D = detail;
    std::vector<double> out(N, -12345.678);
    reconstruct1d(out.data(), L.data(), D.data(), j, N);
    fuzz::requireSame(out, want, what + path + " ARRAY_OUT");
    fuzz::requireSame(L, lowpass, what + path + ": LOWPASS changed");
    fuzz::requireSame(D, detail, what + path + ": DETAIL changed");
  });
  return 0;
}
