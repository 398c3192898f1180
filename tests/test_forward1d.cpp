// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "forward1d/decompose1d.h"
#include "tests/bits.h"
#include "tests/oracle.h"
#include "tests/samples.h"

namespace {

// Checks decompose1d against hand-worked values, closed forms and, over many lengths and scales,
// oracleDecompose1d. The decompose wrapper runs the step on a vector and returns both planes for
// comparison. With d = 2^j, finite input gives lowpass[k] = (x[k-d] + 3x[k] + 3x[k+d] + x[k+2d]) /
// 8 and detail[k] = 2(x[k+d] - x[k]), the signal being mirrored at its ends with the end sample
// repeated.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Split {
  std::vector<double> lowpass, detail;
};

// Both planes start at -1, a value absent from the expected tables, so an element left unwritten
// shows up there.
Split decompose(const std::vector<double>& x, int j) {
  Split s{std::vector<double>(x.size(), -1.0), std::vector<double>(x.size(), -1.0)};
  decompose1d(x.data(), s.lowpass.data(), s.detail.data(), j, static_cast<int>(x.size()));
  return s;
}

// In the first case lowpass[0] = (1 + 3*1 + 3*2 + 3) / 8 = 1.625, the leading 1 being mirrored. In
// the third, detail[3] is NaN because a zero coefficient still multiplies the infinity two places
// away.
TEST(Decompose1d, WorkedExamples) {
  struct Case {
    std::vector<double> x;
    int j;
    std::vector<double> lowpass, detail;
  } cases[] = {
      {{1, 2, 3, 4}, 0, {1.625, 2.5, 3.375, 3.75}, {2, 2, 2, 0}},
      {{1, 2, 3, 4}, 1, {2.25, 2.75, 3.0, 3.0}, {4, 4, 2, -2}},
      {{0, 0, 0, 0, 0, kInf, 0, 0, 0, 0},
       0,
       {0, 0, 0, kInf, kInf, kInf, kInf, kNaN, 0, 0},
       {0, 0, 0, kNaN, kInf, -kInf, kNaN, kNaN, 0, 0}},
      {{-1, 2, -0.0, kInf, kNaN}, -1, {0, 0, 0, kNaN, kNaN}, {0, 0, 0, kNaN, kNaN}},
      {{}, 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N=" + std::to_string(c.x.size()) + " j=" + std::to_string(c.j));
    const Split s = decompose(c.x, c.j);
    EXPECT_TRUE(sameDoubles(s.lowpass, c.lowpass));
    EXPECT_TRUE(sameDoubles(s.detail, c.detail));
  }
}

TEST(Decompose1d, RampLowpassLiesHalfASpacingAhead) {
  for (int j = 0; j <= 4; ++j) {
    const int d = 1 << j, N = 7 * d;
    std::vector<double> x(N);
    for (int i = 0; i < N; ++i) x[i] = i;
    const Split s = decompose(x, j);
    // These bounds keep k-d and k+2d inside the signal; mirrored samples would break the ramp.
    for (int k = d; k + 2 * d <= N - 1; ++k) {
      EXPECT_EQ(s.lowpass[k], k + d / 2.0) << "j=" << j << " k=" << k;
      EXPECT_EQ(s.detail[k], 2.0 * d) << "j=" << j << " k=" << k;
    }
  }
}

TEST(Decompose1d, ConstantGivesOneAndZeroAndLastDetailIsZero) {
  for (int j = 0; j <= 3; ++j) {
    const int N = 2 << j;
    const Split s = decompose(std::vector<double>(N, 1.0), j);
    EXPECT_TRUE(sameDoubles(s.lowpass, std::vector<double>(N, 1.0)));
    EXPECT_TRUE(sameDoubles(s.detail, std::vector<double>(N, 0.0)));
  }
  std::mt19937_64 rng(3);
  const std::vector<double> x = awkwardSignal(rng, 33, 0);
  // At scale 0 the last detail subtracts the end sample from its own mirror image, which gives
  // zero only for finite samples.
  EXPECT_TRUE(sameDouble(decompose(x, 0).detail.back(), 0.0));
}

TEST(Decompose1d, MatchesTheLiteralStep) {
  std::mt19937_64 rng(11);
  for (int N : {1, 2, 3, 5, 8, 17, 64, 100, 257}) {
    for (int j = -2; j <= 6; ++j) {
      for (int nonFinitePercent : {0, 5}) {
        const std::vector<double> x = awkwardSignal(rng, N, nonFinitePercent);
        std::vector<double> lowpass(N), detail(N);
        oracleDecompose1d(x.data(), lowpass.data(), detail.data(), j, N);
        const Split s = decompose(x, j);
        SCOPED_TRACE("N=" + std::to_string(N) + " j=" + std::to_string(j));
        ASSERT_TRUE(sameDoubles(s.lowpass, lowpass));
        ASSERT_TRUE(sameDoubles(s.detail, detail));
      }
    }
  }
}

}  // namespace
