// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/filters.h"
#include "forward1d/decompose1d.h"
#include "inverse1d/reconstruct1d.h"
#include "tests/bits.h"
#include "tests/oracle.h"
#include "tests/samples.h"

namespace {

// Checks reconstruct1d, which filters a detail signal with filterK7 and a lowpass signal of the
// same length with filterH7, both at spacing 2^j, and adds the two results. The expected output
// comes from the literal convolution, or is worked out by hand for impulses, constants and
// negative scales, and is compared without a tolerance. Only the round trip through decompose1d
// allows an error, and only away from the borders.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> reconstruct(const std::vector<double>& lowpass, const std::vector<double>& detail, int j) {
  // The fill of -1.0 keeps a sample that was not written from passing as a zero result. The length
  // is taken from lowpass, so detail must be at least as long.
  std::vector<double> out(lowpass.size(), -1.0);
  reconstruct1d(out.data(), lowpass.data(), detail.data(), j, static_cast<int>(lowpass.size()));
  return out;
}

// The step written out: both filterings through the literal convolution,
// then one addition per sample, the detail term first.
std::vector<double> literalReconstruct(const std::vector<double>& lowpass, const std::vector<double>& detail, int j) {
  const int N = static_cast<int>(lowpass.size());
  std::vector<double> fromDetail(N), fromLowpass(N), out(N);
  oracleAtrousConvolve(detail.data(), filterK7, fromDetail.data(), j, N, 7);
  oracleAtrousConvolve(lowpass.data(), filterH7, fromLowpass.data(), j, N, 7);
  for (int k = 0; k < N; ++k) out[k] = fromDetail[k] + fromLowpass[k];
  return out;
}

TEST(Reconstruct1d, MatchesTheLiteralComposition) {
  std::mt19937_64 rng(29);
  // Lengths below 3 * 2^j are served too: the mirror continues periodically.
  for (int N : {1, 2, 3, 4, 7, 12, 25, 64, 100, 257}) {
    // At j = 6 the outermost slots lie 3 * 64 = 192 samples away, so of these lengths only 257
    // avoids the periodic continuation.
    for (int j = -2; j <= 6; ++j) {
      for (int nonFinitePercent : {0, 4}) {
        const std::vector<double> lowpass = awkwardSignal(rng, N, nonFinitePercent);
        const std::vector<double> detail = awkwardSignal(rng, N, nonFinitePercent);
        const std::vector<double> lowpassBefore = lowpass, detailBefore = detail;
        SCOPED_TRACE("N=" + std::to_string(N) + " j=" + std::to_string(j));
        ASSERT_TRUE(sameDoubles(reconstruct(lowpass, detail, j), literalReconstruct(lowpass, detail, j)));
        ASSERT_TRUE(sameDoubles(lowpass, lowpassBefore));
        ASSERT_TRUE(sameDoubles(detail, detailBefore));
      }
    }
  }
}

TEST(Reconstruct1d, ImpulseShowsTheFrameOfItsInput) {
  struct Case {
    const char* input;
    bool inDetail;
    const double* frame;
  } cases[] = {{"DETAIL", true, filterK7}, {"LOWPASS", false, filterH7}};
  for (const Case& c : cases) {
    for (int j = 0; j <= 3; ++j) {
      // The frame just fits: for j = 2, d = 4, N = 27 and p = 13, so it covers samples 1, 5, ...,
      // 25 and leaves 0 and 26 at zero. A slot mirrored at the left border lands at 3 * d at most,
      // one short of p, so no reflection adds to the impulse response.
      const int d = 1 << j, N = 6 * d + 3, p = 3 * d + 1;
      std::vector<double> lowpass(N, 0.0), detail(N, 0.0);
      (c.inDetail ? detail : lowpass)[p] = 1.0;
      std::vector<double> want(N, 0.0);
      // Slot i lands (i - 3) * d after the impulse, the slot order of a convolution; a correlation
      // would give the frame reversed.
      for (int i = 0; i < 7; ++i) want[p + (i - 3) * d] = c.frame[i];
      SCOPED_TRACE(std::string(c.input) + " j=" + std::to_string(j));
      EXPECT_TRUE(sameDoubles(reconstruct(lowpass, detail, j), want));
    }
  }
}

TEST(Reconstruct1d, ConstantInputs) {
  // filterH7 sums to exactly 1.0 and filterK7 to 2^-56, borders included.
  struct Case {
    double lowpass, detail, want;
  } cases[] = {{1.0, 0.0, 1.0}, {0.0, 1.0, std::ldexp(1.0, -56)}, {0.0, 0.0, 0.0}};
  for (const Case& c : cases)
    for (int j = 0; j <= 3; ++j) {
      // At N = 3 * 2^j both outermost slots of every sample fall outside the signal, so the mirror
      // is in play everywhere, not just near the ends.
      const int N = 3 << j;
      SCOPED_TRACE("lowpass=" + std::to_string(c.lowpass) + " detail=" + std::to_string(c.detail) +
                   " j=" + std::to_string(j));
      EXPECT_TRUE(sameDoubles(reconstruct(std::vector<double>(N, c.lowpass), std::vector<double>(N, c.detail), j),
                              std::vector<double>(N, c.want)));
    }
}

TEST(Reconstruct1d, NegativeScaleKeepsTheDetailScaledOnce) {
  // Spacing 0: only the last slot counts, 0.0 in filterH7 and 1/128 in
  // filterK7; a non-finite LOWPASS sample meets the zero slot.
  const std::vector<double> lowpass = {1.0, -7.0, kInf, 2.0, kNaN}, detail = {1.0, -2.0, 3.0, kNaN, 4.0};
  // Every negative j means spacing 0, so both scales share one expected result; shifting 1 by a
  // negative j would be undefined.
  for (int j : {-1, -30}) {
    std::vector<double> want(lowpass.size());
    for (std::size_t k = 0; k < want.size(); ++k) want[k] = detail[k] * 0.0078125 + 0.0;
    // Infinity times the 0.0 slot is NaN, and so is NaN times 0.0, so the zero slot may not be
    // skipped as having no effect. Without it want[2] would be 3.0 / 128 = 0.0234375. The NaN in
    // want[3] already comes from the detail.
    want[2] = kNaN;
    want[4] = kNaN;
    EXPECT_TRUE(sameDoubles(reconstruct(lowpass, detail, j), want)) << "j=" << j;
  }
}

// A signal of no samples reads nothing (the host may give null pointers)
// and writes nothing: an output buffer stays as it was.
TEST(Reconstruct1d, EmptySignalWritesNothing) {
  reconstruct1d(nullptr, nullptr, nullptr, 2, 0);
  const std::vector<double> lowpass(4, 1.0), detail(4, 1.0), untouched(4, -12345.678);
  for (int j : {-1, 0, 2}) {
    std::vector<double> out = untouched;
    // The buffers hold four samples although the length is 0, so a stray write shows up as a
    // changed value.
    reconstruct1d(out.data(), lowpass.data(), detail.data(), j, 0);
    EXPECT_TRUE(sameDoubles(out, untouched)) << "j=" << j;
  }
}

// decompose1d undone away from the borders, to the precision of the
// 0.054685 slots; a signal with jumps and smooth stretches.
TEST(Reconstruct1d, UndoesTheForwardStepInsideTheRegion) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> uniform(-100.0, 100.0);
  for (int j = 0; j <= 6; ++j) {
    const int d = 1 << j;
    // The comparison below covers N - 5 * d samples: none, one and 4 * d + 7 for these lengths.
    // For d = 2 they are 10, 11 and 25, and the last compares k = 6 ... 20.
    for (int N : {5 * d, 5 * d + 1, 9 * d + 7}) {
      std::vector<double> x(N);
      double level = uniform(rng);
      for (int k = 0; k < N; ++k) {
        if (k % 5 == 0) level = uniform(rng);
        x[k] = level + std::sin(0.3 * k) * 10.0;
      }
      std::vector<double> lowpass(N), detail(N);
      decompose1d(x.data(), lowpass.data(), detail.data(), j, N);
      const std::vector<double> out = reconstruct(lowpass, detail, j);
      double largest = 0.0;
      for (double v : x) largest = std::max(largest, std::abs(v));
      // The error grows in proportion to the signal, so the bound does too: samples stay within
      // 100 + 10 in magnitude, which makes it 0.0044 at most.
      const double bound = 4e-5 * largest;
      for (int k = 3 * d; k < N - 2 * d; ++k)
        ASSERT_LE(std::abs(out[k] - x[k]), bound) << "j=" << j << " N=" << N << " k=" << k;
    }
  }
}

}  // namespace
