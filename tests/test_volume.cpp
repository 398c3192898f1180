// SPDX-License-Identifier: BSD-3-Clause
// The 3D step against its literal reference, the 1D convolution along each
// dimension in turn, to the bit: over sizes with 1 along any dimension,
// scales from -1 to 30, infinite and NaN samples. Its exact inverse: every
// element back within 1e-13 of the largest magnitude at every size and
// scale 0 to 30.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/atrous_convolve.h"
#include "core/filters.h"
#include "exact/reconstruct_exact3d.h"
#include "forward3d/decompose3d.h"
#include "tests/bits.h"
#include "tests/oracle.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Size3 {
  int M, N, P;
  std::size_t count() const { return static_cast<std::size_t>(M) * N * P; }
};

std::vector<double> randomVolume(std::mt19937_64& rng, const Size3& s) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(s.count());
  for (double& v : x) v = uniform(rng);
  return x;
}

// Every line along `axis` of x filtered with F at the scale j, one call of
// the 1D convolution per line: the literal one at small scales, whose cost
// follows 2^j, the production one beyond.
std::vector<double> alongAxis(const std::vector<double>& x, const Size3& s, int axis, const double* F, int j) {
  const int length = axis == 0 ? s.M : axis == 1 ? s.N : s.P;
  const std::size_t stride = axis == 0 ? 1 : axis == 1 ? s.M : static_cast<std::size_t>(s.M) * s.N;
  std::vector<double> y(x.size()), line(length), out(length);
  for (std::size_t first = 0; first < x.size(); ++first) {
    if (first / stride % length != 0) continue;  // not the start of a line
    for (int k = 0; k < length; ++k) line[k] = x[first + k * stride];
    if (j <= 8)
      oracleAtrousConvolve(line.data(), F, out.data(), j, length, kSlots5);
    else
      atrousConvolve(line.data(), F, out.data(), j, length, kSlots5);
    for (int k = 0; k < length; ++k) y[first + k * stride] = out[k];
  }
  return y;
}

struct Volumes {
  std::vector<double> lowpass, detail1, detail2, detail3;
};

Volumes literal3d(const std::vector<double>& x, const Size3& s, int j) {
  Volumes v;
  v.detail1 = alongAxis(x, s, 0, filterG5, j);
  v.detail2 = alongAxis(x, s, 1, filterG5, j);
  v.detail3 = alongAxis(x, s, 2, filterG5, j);
  v.lowpass = alongAxis(alongAxis(alongAxis(x, s, 2, filterH5, j), s, 1, filterH5, j), s, 0, filterH5, j);
  return v;
}

Volumes production3d(const std::vector<double>& x, const Size3& s, int j) {
  Volumes v{std::vector<double>(x.size()), std::vector<double>(x.size()), std::vector<double>(x.size()),
            std::vector<double>(x.size())};
  decompose3d(x.data(), v.lowpass.data(), v.detail1.data(), v.detail2.data(), v.detail3.data(), j, s.M, s.N, s.P);
  return v;
}

void expectSameVolumes(const Volumes& got, const Volumes& want, const std::string& where) {
  const std::size_t n = want.lowpass.size();
  EXPECT_TRUE(sameDoubles(got.lowpass.data(), want.lowpass.data(), n)) << where << " LOWPASS";
  EXPECT_TRUE(sameDoubles(got.detail1.data(), want.detail1.data(), n)) << where << " DETAIL1";
  EXPECT_TRUE(sameDoubles(got.detail2.data(), want.detail2.data(), n)) << where << " DETAIL2";
  EXPECT_TRUE(sameDoubles(got.detail3.data(), want.detail3.data(), n)) << where << " DETAIL3";
}

const Size3 kSizes[] = {{1, 1, 1},  {7, 1, 1},  {1, 6, 1},  {1, 1, 9},  {2, 2, 2},  {5, 4, 3},
                        {3, 8, 13}, {16, 5, 1}, {1, 12, 7}, {11, 1, 6}, {9, 10, 17}};
const int kScales[] = {-1, 0, 1, 2, 3, 4, 6, 12, 30};

std::string named(const Size3& s, int j) {
  return std::to_string(s.M) + "x" + std::to_string(s.N) + "x" + std::to_string(s.P) + " j=" + std::to_string(j);
}

TEST(Decompose3d, EqualsTheOneDimensionalStepAlongEachDimension) {
  std::mt19937_64 rng(27);
  for (const Size3& s : kSizes)
    for (int j : kScales) {
      const std::vector<double> x = randomVolume(rng, s);
      expectSameVolumes(production3d(x, s, j), literal3d(x, s, j), named(s, j));
    }
}

// An Inf or NaN makes NaN wherever a dilated frame spans it, zero slots
// included; the finite remainder keeps its bits.
TEST(Decompose3d, InfiniteAndNaNSamplesAsTheLines) {
  std::mt19937_64 rng(3);
  const Size3 shapes[] = {{9, 10, 17}, {5, 4, 3}, {1, 1, 8}, {12, 1, 1}};
  for (const Size3& s : shapes)
    for (int j : {-1, 0, 1, 2, 5}) {
      std::vector<double> x = randomVolume(rng, s);
      x[x.size() / 2] = kNaN;
      x[x.size() / 3] = kInf;
      x[x.size() - 1] = -kInf;
      expectSameVolumes(production3d(x, s, j), literal3d(x, s, j), named(s, j));
    }
}

TEST(Decompose3d, EmptySizesWriteNothing) {
  const double x = 1.0;
  double out[4] = {5.0, 5.0, 5.0, 5.0};
  decompose3d(&x, out, out + 1, out + 2, out + 3, 0, 0, 1, 1);
  decompose3d(&x, out, out + 1, out + 2, out + 3, 0, 1, 0, 1);
  decompose3d(&x, out, out + 1, out + 2, out + 3, 0, 1, 1, 0);
  for (double v : out) EXPECT_EQ(v, 5.0);
}

double largestMagnitude(const std::vector<double>& x) {
  double m = 0.0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

std::vector<double> rebuilt(const Volumes& v, const Size3& s, int j) {
  std::vector<double> y(v.lowpass.size());
  reconstructExact3d(y.data(), v.lowpass.data(), v.detail1.data(), v.detail2.data(), v.detail3.data(), j, s.M, s.N,
                     s.P);
  return y;
}

// Lengths that take each case of an axis (identity, half period, local
// formulas, whole-axis solves) at some scale, in every combination.
TEST(ReconstructExact3d, RoundTripAtEverySizeAndScale) {
  std::mt19937_64 rng(31);
  const int lengths[] = {1, 2, 3, 5, 12};
  for (int M : lengths)
    for (int N : lengths)
      for (int P : lengths)
        for (int j = 0; j <= 30; ++j) {
          const Size3 s{M, N, P};
          std::vector<double> x = randomVolume(rng, s);
          const double magnitude = std::pow(10.0, static_cast<int>(rng() % 7) - 3);
          for (double& v : x) v *= magnitude;
          const std::vector<double> y = rebuilt(production3d(x, s, j), s, j);
          const double bound = 1e-13 * largestMagnitude(x);
          for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_LE(std::fabs(y[i] - x[i]), bound) << named(s, j) << " element " << i;
        }
}

TEST(ReconstructExact3d, LargerVolumesAtTheirScales) {
  std::mt19937_64 rng(7);
  const Size3 shapes[] = {{33, 20, 17}, {64, 3, 40}, {9, 48, 1}};
  for (const Size3& s : shapes)
    for (int j : {0, 1, 2, 3, 4, 5, 6}) {
      const std::vector<double> x = randomVolume(rng, s);
      const std::vector<double> y = rebuilt(production3d(x, s, j), s, j);
      for (std::size_t i = 0; i < x.size(); ++i) ASSERT_LE(std::fabs(y[i] - x[i]), 1e-13) << named(s, j);
    }
}

// A NaN coefficient spoils only the elements near it where every axis is
// local; below 0 there is nothing to rebuild; the inputs stay as they were.
TEST(ReconstructExact3d, NonFiniteNegativeScalesAndInputs) {
  std::mt19937_64 rng(9);
  const Size3 s{24, 22, 20};
  const int j = 1;
  const std::vector<double> x = randomVolume(rng, s);
  Volumes v = production3d(x, s, j);
  const std::size_t at = 12 + 11 * 24 + 10 * 24 * 22;
  v.detail2[at] = kNaN;
  const Volumes kept = v;
  const std::vector<double> y = rebuilt(v, s, j);
  std::size_t spoiled = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!(std::fabs(y[i] - x[i]) <= 1e-13)) ++spoiled;
  EXPECT_GT(spoiled, 0u);
  EXPECT_LE(spoiled, 11u * 11u * 11u);
  expectSameVolumes(v, kept, "inputs");
  for (double e : rebuilt(production3d(x, s, -1), s, -1)) EXPECT_TRUE(std::isnan(e));
}

}  // namespace
