// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/atrous_engine.h"
#include "core/filters.h"
#include "tests/bits.h"
#include "tests/oracle.h"
#include "tests/samples.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Frame {
  const char* name;
  const double* F;
  int n;
};
const Frame kFrames[] = {{"filterH5", filterH5, 5},
                         {"filterG5", filterG5, 5},
                         {"filterH7", filterH7, 7},
                         {"filterK7", filterK7, 7},
                         {"filterL7", filterL7, 7}};

std::vector<double> convolve(const std::vector<double>& x, const Frame& f, int j) {
  std::vector<double> y(x.size(), -12345.0);
  atrousConvolve(x.data(), f.F, y.data(), j, static_cast<int>(x.size()), f.n);
  return y;
}

std::vector<double> oracle(const std::vector<double>& x, const Frame& f, int j) {
  std::vector<double> y(x.size());
  oracleAtrousConvolve(x.data(), f.F, y.data(), j, static_cast<int>(x.size()), f.n);
  return y;
}

// Largest scale whose reach fits the length, -1 when none does.
int largestScaleWithin(int N, int n) {
  int j = -1;
  while (j < kMaxScale && (static_cast<long long>(1) << (j + 1)) * ((n - 1) / 2) <= N) ++j;
  return j;
}

TEST(FilterBank, SlotSumsInSlotOrder) {
  struct Case {
    const double* F;
    int n;
    double sum;
  } cases[] = {{filterH5, 5, 1.0},
               {filterG5, 5, 0.0},
               {filterH7, 7, 1.0},
               {filterL7, 7, 1.0},
               {filterK7, 7, std::ldexp(1.0, -56)}};
  for (const Case& c : cases) {
    double sum = 0.0;
    for (int i = 0; i < c.n; ++i) sum += c.F[i];
    EXPECT_TRUE(sameDouble(sum, c.sum)) << describe(sum);
  }
  EXPECT_EQ(filterK7[2], -0.054685);
  EXPECT_NE(filterK7[5], 0.0546875);
}

TEST(AtrousConvolve, WorkedExampleOfFourSamples) {
  const std::vector<double> x = {1.0, 2.0, 3.0, 4.0};
  struct Case {
    int frame;
    int j;
    std::vector<double> y;
  } cases[] = {
      {0, 0, {1.625, 2.5, 3.375, 3.75}},
      {1, 0, {2.0, 2.0, 2.0, 0.0}},
      {0, 1, {2.25, 2.75, 3.0, 3.0}},
      {1, 1, {4.0, 4.0, 2.0, -2.0}},
      {2, 0, {1.25, 1.625, 2.5, 3.375}},
      {4, 0, {1.296875, 2.0625, 2.9375, 3.703125}},
      // To the last digit: a fused multiply-add or another order changes it.
      {3, 0, {2.7755575615628914e-17, -0.2968700000000001, -0.35936749999999995, -0.29686999999999997}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kFrames[c.frame].name) + " j=" + std::to_string(c.j));
    EXPECT_TRUE(sameDoubles(convolve(x, kFrames[c.frame], c.j), c.y));
    EXPECT_TRUE(sameDoubles(oracle(x, kFrames[c.frame], c.j), c.y));
  }
}

TEST(AtrousConvolve, ImpulseShowsTheSlotsInOrderOfPosition) {
  for (const Frame& f : kFrames) {
    for (int j = 0; j <= 3; ++j) {
      const int d = 1 << j, centre = (f.n - 1) / 2, N = 8 * d + 3;
      for (int p : {centre * d, N - 1 - centre * d, N / 2}) {
        std::vector<double> x(N, 0.0);
        x[p] = 1.0;
        std::vector<double> want(N, 0.0);
        for (int i = 0; i < f.n; ++i) want[p + (i - centre) * d] = f.F[i];
        SCOPED_TRACE(std::string(f.name) + " j=" + std::to_string(j) + " p=" + std::to_string(p));
        EXPECT_TRUE(sameDoubles(convolve(x, f, j), want));
      }
    }
  }
}

TEST(AtrousConvolve, ConstantSignalIncludingBorders) {
  const double expected[] = {1.0, 0.0, 1.0, std::ldexp(1.0, -56), 1.0};
  for (int fi = 0; fi < 5; ++fi) {
    const Frame& f = kFrames[fi];
    for (int j = 0; j <= 4; ++j) {
      const int N = 3 << j;
      SCOPED_TRACE(std::string(f.name) + " j=" + std::to_string(j));
      EXPECT_TRUE(sameDoubles(convolve(std::vector<double>(N, 1.0), f, j), std::vector<double>(N, expected[fi])));
    }
  }
}

TEST(AtrousConvolve, InfiniteSampleMeetsZeroSlots) {
  std::vector<double> x(10, 0.0);
  x[5] = kInf;
  EXPECT_TRUE(sameDoubles(convolve(x, kFrames[1], 0), {0, 0, 0, kNaN, kInf, -kInf, kNaN, kNaN, 0, 0}));
  EXPECT_TRUE(sameDoubles(convolve(x, kFrames[0], 0), {0, 0, 0, kInf, kInf, kInf, kInf, kNaN, 0, 0}));
}

// One or two infinite or NaN samples, at every position of short signals and
// at scales whose frame spans many periods of the mirror: the NaNs off the
// taps are found sample by sample where few are, by a sliding count where
// many periods or samples are, and both must give the literal sum's NaNs.
TEST(AtrousConvolve, FewNonFiniteSamplesAtEveryPosition) {
  for (const Frame& f : kFrames) {
    for (int N : {1, 2, 3, 5, 8, 13, 40}) {
      for (int j = -1; j <= 9; ++j) {
        for (int p = 0; p < N; ++p) {
          for (double value : {kInf, -kInf, kNaN}) {
            std::vector<double> x(N);
            for (int k = 0; k < N; ++k) x[k] = 0.25 * k - 1.0;
            x[p] = value;
            if (N > 4) x[(p + N / 2) % N] = -value;
            SCOPED_TRACE(std::string(f.name) + " N=" + std::to_string(N) + " j=" + std::to_string(j) +
                         " p=" + std::to_string(p) + " value=" + describe(value));
            ASSERT_TRUE(sameDoubles(convolve(x, f, j), oracle(x, f, j)));
          }
        }
      }
    }
  }
}

TEST(AtrousConvolve, NegativeScaleUsesTheLastSlotAlone) {
  const std::vector<double> x = {-1.0, -2.0, 3.0, -0.0, kInf, kNaN};
  for (int j : {-1, -3, -1000000}) {
    EXPECT_TRUE(sameDoubles(convolve(x, kFrames[3], j), {-0.0078125, -0.015625, 0.0234375, 0.0, kInf, kNaN}));
    for (int fi : {0, 1, 2}) EXPECT_TRUE(sameDoubles(convolve(x, kFrames[fi], j), {0.0, 0.0, 0.0, 0.0, kNaN, kNaN}));
  }
}

TEST(AtrousConvolve, EmptySignalWritesNothing) {
  double y = 7.0;
  for (const Frame& f : kFrames) atrousConvolve(nullptr, f.F, &y, 3, 0, f.n);
  EXPECT_EQ(y, 7.0);
}

// The production kernel skips the zero slots and the zeros between taps; the
// oracle sums over every position. They must agree to the bit, at every scale
// the length allows and at small scales beyond it.
TEST(AtrousConvolve, MatchesTheLiteralSumBitForBit) {
  std::mt19937_64 rng(20261222);
  std::vector<int> lengths;
  for (int N = 0; N <= 40; ++N) lengths.push_back(N);
  for (int N : {47, 48, 49, 63, 64, 65, 96, 127, 128, 129, 191, 192, 200, 255, 256, 300, 513, 1030})
    lengths.push_back(N);
  for (int N : lengths) {
    for (const Frame& f : kFrames) {
      const int within = largestScaleWithin(N, f.n);
      for (int j = -3; j <= std::max(within + 2, 3); ++j) {
        if (static_cast<long long>(N) << std::max(j, 0) > (1 << 21)) break;  // keep the oracle affordable
        for (int nonFinitePercent : {0, 2, 20}) {
          const std::vector<double> x = awkwardSignal(rng, N, nonFinitePercent);
          SCOPED_TRACE(std::string(f.name) + " N=" + std::to_string(N) + " j=" + std::to_string(j) +
                       " nonfinite%=" + std::to_string(nonFinitePercent));
          ASSERT_TRUE(sameDoubles(convolve(x, f, j), oracle(x, f, j)));
        }
      }
    }
  }
}

// 2^j only matters modulo the mirror's period 2N, so a huge scale on a short
// signal must give what the smallest equivalent scale gives.
TEST(AtrousConvolve, HugeScaleOnShortSignalFoldsIntoThePeriod) {
  std::mt19937_64 rng(7);
  struct Case {
    int N, equivalentScale;  // 2^30 = 2^equivalentScale (mod 2N), both windows span whole periods
  } cases[] = {{1, 1}, {3, 2}, {7, 3}};
  for (const Case& c : cases) {
    for (const Frame& f : kFrames) {
      for (int nonFinitePercent : {0, 30}) {
        const std::vector<double> x = awkwardSignal(rng, c.N, nonFinitePercent);
        SCOPED_TRACE(std::string(f.name) + " N=" + std::to_string(c.N));
        EXPECT_TRUE(sameDoubles(convolve(x, f, kMaxScale), oracle(x, f, c.equivalentScale)));
      }
    }
  }
  // A single sample is weighted by the whole frame.
  for (const Frame& f : kFrames) {
    double want = 0.0;
    for (int i = 0; i < f.n; ++i) want = f.F[i] * 3.0 + want;
    EXPECT_TRUE(sameDoubles(convolve({3.0}, f, kMaxScale), {want})) << f.name;
  }
}

TEST(AtrousConvolve, LargeScaleOnLongSignalMatchesTheLiteralSumAtSampledOutputs) {
  const int N = 1 << 21, j = 20;
  std::mt19937_64 rng(99);
  std::vector<double> x(N);
  for (double& v : x) v = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
  for (int fi : {0, 3}) {  // within the limit for 5 slots, beyond it for 7
    const Frame& f = kFrames[fi];
    const std::vector<double> y = convolve(x, f, j);
    for (long long k : {0LL, 1LL, 12345LL, (1LL << 20) + 7, N - 2LL, N - 1LL}) {
      const double want = oracleAtrousSample(x.data(), f.F, k, j, N, f.n);
      EXPECT_TRUE(sameDouble(y[k], want)) << f.name << " k=" << k << ": " << describe(y[k]) << " vs " << describe(want);
    }
  }
}

// Two sums from one read of their sources: each what weightedSum gives on
// its own taps, with the finiteness of the first two sources and of both
// sums. Every length around the vector and unrolled widths, starting at
// every place in a 64-byte line, with the sources placed alike (as the
// columns of one matrix) or each elsewhere, and one sample spoiled at every
// position: an infinity or NaN that only the later or both sums read, or a
// huge sample that makes one sum overflow.
TEST(WeightedSumPair, MatchesTwoWeightedSums) {
  const KernelPath path = activeKernelPath();
  std::mt19937_64 rng(5);
  const double coefficients[7] = {2.0, -0.171875, 0.65625, 0.0078125, -2.0, 0.375, 1.5};
  struct Spoil {
    const char* name;
    int source;  // -1: the last one
    double value;
  } spoils[] = {{"none", 0, 0.0},
                {"NaN in sources[0]", 0, kNaN},
                {"inf in sources[1]", 1, kInf},
                {"-inf in the last", -1, -kInf},
                {"huge in sources[0]", 0, DBL_MAX},
                {"huge in the last", -1, -DBL_MAX}};
  for (int count = 1; count <= 7; ++count)
    for (int length : {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 40})
      for (int start = 0; start < 8; ++start)
        for (bool alike : {true, false}) {
          const int stride = (length + 7) / 8 * 8 + (alike ? 8 : 9);
          std::vector<double> block((count + 1) * stride + 16);
          double* base = block.data();
          while (reinterpret_cast<std::uintptr_t>(base) % 64 != 0) ++base;
          base += start;
          for (const Spoil& spoil : spoils)
            for (int at = 0; at < (spoil.value == 0.0 ? 1 : length); ++at) {
              const double* sources[8];
              for (int t = 0; t <= count; ++t) {
                double* column = base + t * stride;
                for (int k = 0; k < length; ++k) column[k] = awkwardSample(rng, 0);
                sources[t] = column;
              }
              if (spoil.value != 0.0) base[(spoil.source < 0 ? count : spoil.source) * stride + at] = spoil.value;
              std::vector<double> first(length + 1, -1.0), second(length + 1, -1.0);
              std::vector<double> wantFirst(length + 1, -1.0), wantSecond(length + 1, -1.0);
              const unsigned finite =
                  weightedSumPair(path, sources, coefficients, count, first.data(), second.data(), length);
              weightedSum(path, sources + 1, coefficients, count, wantFirst.data(), length);
              weightedSum(path, sources, coefficients, count, wantSecond.data(), length);
              const unsigned want = (allFinite(path, sources[0], length) ? 1u : 0u) |
                                    (allFinite(path, sources[1], length) ? 2u : 0u) |
                                    (allFinite(path, wantFirst.data(), length) ? 4u : 0u) |
                                    (allFinite(path, wantSecond.data(), length) ? 8u : 0u);
              SCOPED_TRACE(std::string(spoil.name) + " at " + std::to_string(at) + " count=" + std::to_string(count) +
                           " length=" + std::to_string(length) + " start=" + std::to_string(start) +
                           (alike ? " alike" : " apart"));
              // The pair starts from its first products: a zero sum may be
              // -0.0 where weightedSum's is +0.0, and nothing else differs.
              for (std::vector<double>* sums : {&wantFirst, &wantSecond, &first, &second})
                for (double& v : *sums)
                  if (v == 0.0) v = 0.0;
              ASSERT_TRUE(sameDoubles(first, wantFirst));
              ASSERT_TRUE(sameDoubles(second, wantSecond));
              ASSERT_EQ(finite, want);
            }
        }
}

// The kernels' vectors start where the outputs (or the pair's first
// source) are aligned, so where the runs lie decides which outputs come from
// which vector. The bits, NaN payloads included, must not depend on it: each
// sum here meets NaNs of several payloads and signs (and inf - inf), and the
// runs are placed at every double of a line.
TEST(WeightedSums, BitsDoNotDependOnWhereTheRunsLie) {
  const KernelPath path = activeKernelPath();
  const double coefficients[7] = {2.0, -0.171875, 0.65625, 0.0078125, -2.0, 0.375, 1.5};
  const auto payload = [](std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  };
  const double odd[4] = {payload(0x7ff8000000000123u), payload(0xfff80000000abcdeu), kInf, -kInf};
  std::mt19937_64 rng(13);
  for (int length : {1, 3, 4, 9, 37}) {
    const int stride = length + 16;
    std::vector<double> values(8 * length);
    for (double& v : values) v = rng() % 3 == 0 ? odd[rng() % 4] : awkwardSample(rng, 0);
    std::vector<double> wantSum, wantFirst, wantSecond, wantAdded;
    for (int at = 0; at < 8; ++at) {
      // The same values, the runs and the outputs moved by at doubles.
      std::vector<double> block(8 * stride + 16);
      const double* sources[8];
      for (int t = 0; t < 8; ++t) {
        std::copy(values.begin() + t * length, values.begin() + (t + 1) * length, block.begin() + t * stride + at);
        sources[t] = block.data() + t * stride + at;
      }
      std::vector<double> space(4 * (length + 8) + 8, 0.0);
      double* sum = space.data() + at;
      double* first = sum + length + 8;
      double* second = first + length + 8;
      double* added = second + length + 8;
      weightedSum(path, sources, coefficients, 7, sum, length);
      weightedSumPair(path, sources, coefficients, 7, first, second, length);
      const TapSet taps = tapSetOf(filterL7, 0, kSlots7);
      for (int k = 0; k < length; ++k) added[k] = odd[k % 4];
      weightedSumOfThree(path, taps, sources, taps, sources + 1, taps, sources + 1, added, length);
      std::vector<double> got[4] = {
          {sum, sum + length}, {first, first + length}, {second, second + length}, {added, added + length}};
      if (at == 0) {
        wantSum = got[0], wantFirst = got[1], wantSecond = got[2], wantAdded = got[3];
        continue;
      }
      SCOPED_TRACE("length " + std::to_string(length) + " at " + std::to_string(at));
      const std::vector<double>* wants[4] = {&wantSum, &wantFirst, &wantSecond, &wantAdded};
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < length; ++k)
          EXPECT_EQ(bitsOf(got[i][k]), bitsOf((*wants[i])[k])) << "output " << i << " element " << k;
    }
  }
}

// The kernels of the active path pick their loops by the count of terms:
// each count from none to kMaxKernelTerms sums exactly that many sources,
// in order, from +0.0 (and the sum of three, each set with its own count,
// adds them as (A + B) + C), whichever the other counts are. The sources
// past the count hold NaN, so that reading one more shows.
TEST(WeightedSums, EveryCountOfTermsSumsThoseTermsInOrder) {
  const KernelPath path = activeKernelPath();
  const double coefficients[kMaxKernelTerms] = {2.0, -0.171875, 0.65625, 0.0078125, -2.0, 0.375, 1.5};
  constexpr int kLength = 37;
  std::mt19937_64 rng(17);
  std::vector<double> values(3 * (kMaxKernelTerms + 1) * kLength);
  const auto literal = [&](const double* const* sources, int count, int k) {
    double a = 0.0;
    for (int t = 0; t < count; ++t) a = a + coefficients[t] * sources[t][k];
    return a;
  };
  for (int count = 0; count <= kMaxKernelTerms; ++count) {
    SCOPED_TRACE("count " + std::to_string(count));
    const int counts[3] = {count, (count + 3) % (kMaxKernelTerms + 1), kMaxKernelTerms - count};
    const double* sources[3][kMaxKernelTerms + 1];
    for (int set = 0; set < 3; ++set)
      for (int t = 0; t <= kMaxKernelTerms; ++t) {
        double* run = values.data() + (set * (kMaxKernelTerms + 1) + t) * kLength;
        for (int k = 0; k < kLength; ++k) run[k] = t < counts[set] ? awkwardSample(rng, 0) : kNaN;
        sources[set][t] = run;
      }
    std::vector<double> sum(kLength), checked(kLength), three(kLength);
    weightedSum(path, sources[0], coefficients, count, sum.data(), kLength);
    const bool firstFinite =
        weightedSumFirstFinite(path, sources[0], coefficients, count, checked.data(), kLength, nullptr);
    EXPECT_EQ(firstFinite, count > 0);
    TapSet taps[3];
    for (int set = 0; set < 3; ++set) {
      taps[set] = TapSet{};
      taps[set].count = counts[set];
      std::copy(coefficients, coefficients + kMaxKernelTerms, taps[set].coefficient);
    }
    weightedSumOfThree(path, taps[0], sources[0], taps[1], sources[1], taps[2], sources[2], three.data(), kLength);
    for (int k = 0; k < kLength; ++k) {
      const double want = literal(sources[0], count, k);
      EXPECT_EQ(bitsOf(sum[k]), bitsOf(want)) << "weightedSum at " << k;
      EXPECT_EQ(bitsOf(checked[k]), bitsOf(want)) << "weightedSumFirstFinite at " << k;
      const double wantThree = (want + literal(sources[1], counts[1], k)) + literal(sources[2], counts[2], k);
      EXPECT_EQ(bitsOf(three[k]), bitsOf(wantThree)) << "weightedSumOfThree at " << k;
    }
  }
}

TEST(CopyReversed, ReversesEveryLengthAndLeavesTheRestAlone) {
  const KernelPath path = activeKernelPath();
  std::mt19937_64 rng(9);
  for (int length = 0; length <= 21; ++length)
    for (int start = 0; start < 4; ++start) {
      std::vector<double> x(length + 8), out(length + 2, -7.0);
      for (double& v : x) v = awkwardSample(rng, 0);
      copyReversed(path, x.data() + start, length, out.data() + 1);
      std::vector<double> want(length + 2, -7.0);
      for (int i = 0; i < length; ++i) want[1 + i] = x[start + length - 1 - i];
      SCOPED_TRACE("length=" + std::to_string(length) + " start=" + std::to_string(start));
      ASSERT_TRUE(sameDoubles(out, want));
    }
}

}  // namespace
