// SPDX-License-Identifier: BSD-3-Clause
// decompose1d against the literal reference, bit for bit.
//
// Input: scale (1 byte, -40 ... 30), length request (2 bytes), then samples
// (fuzz_input.h). Where the literal step cannot be afforded, each output is
// held against the gap-skipping form of its one convolution.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filters.h"
#include "forward1d/decompose1d.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/gap_reference.h"
#include "fuzz/kernel_paths.h"
#include "tests/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const int j = fuzz::readScale(in);
  // Two literal sums of 5 slots per output sample.
  const fuzz::SignalCase signal = fuzz::readSignalCase(in, j, 2, kSlots5);
  const int N = signal.N;
  const bool literal = signal.literal;

  const std::vector<double> x = fuzz::readSamples(in, N);
  const std::string what = "j=" + std::to_string(j) + " N=" + std::to_string(N);
  std::vector<double> wantLowpass(N), wantDetail(N);
  if (literal) {
    oracleDecompose1d(x.data(), wantLowpass.data(), wantDetail.data(), j, N);
  } else {
    gapReferenceConvolve(x.data(), filterH5, wantLowpass.data(), j, N, kSlots5);
    gapReferenceConvolve(x.data(), filterG5, wantDetail.data(), j, N, kSlots5);
  }

  fuzz::onEveryKernelPath([&](const std::string& path) {
    const std::vector<double> xBefore = x;
    std::vector<double> lowpass(N, -12345.678), detail(N, -12345.678);
    decompose1d(x.data(), lowpass.data(), detail.data(), j, N);
    fuzz::requireSame(x, xBefore, what + path + ": input changed");
    fuzz::requireSame(lowpass, wantLowpass, what + path + " LOWPASS");
    fuzz::requireSame(detail, wantDetail, what + path + " DETAIL");
  });
  return 0;
}
