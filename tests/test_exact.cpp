// SPDX-License-Identifier: BSD-3-Clause
// The exact inverses against the forward steps: every sample back, borders
// included, at every size and scale; the formulas each case takes; the
// least-squares fit where an axis is solved as a whole; non-finite inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/filters.h"
#include "exact/exact_axis.h"
#include "exact/reconstruct_exact.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "tests/bits.h"
#include "tests/oracle.h"

namespace {

// Drives the forward steps and their exact inverses against each other on random signals and
// checks that the samples come back. The helpers wrap the pointer-based calls in vectors: a signal
// goes through forward1d or forward2d into coefficient planes, and inverse1d or inverse2d turns
// the planes back. Some tests feed planes that no signal produces, or overwrite one coefficient
// with NaN or infinity, to pin down which formula or solve was used and how far damage spreads.
// axisCaseName and exactAxisOf tell which route a length and scale take, so tests can select one
// route or prove that the expected ones were met. The generators have fixed seeds and are local to
// their tests, so no test depends on another having run.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Relative bound, multiplied by the largest magnitude involved before use. It is roughly 450 times
// the double epsilon of 2.2e-16, which leaves room for accumulated rounding but not for a wrong
// formula.
constexpr double kTolerance = 1e-13;

// One power of ten from 0.001 to 1000 is drawn per call and shared by the whole vector. Two planes
// from two calls can therefore differ in size by a factor of a million, and tests that mix planes
// must scale their bounds by the largest plane.
std::vector<double> randomSignal(std::mt19937_64& rng, std::size_t count) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // Magnitudes far from 1 show an error relative to the largest one.
  const double magnitude = std::pow(10.0, std::uniform_int_distribution<int>(-3, 3)(rng));
  std::vector<double> x(count);
  for (double& v : x) v = magnitude * uniform(rng);
  return x;
}

// A NaN is skipped, because std::max keeps its first argument when the comparison with NaN is
// false. An empty vector gives 0.
double largestMagnitude(const std::vector<double>& x) {
  double m = 0.0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

// Index and size of the worst sample, for the failure message.
::testing::AssertionResult withinTolerance(const std::vector<double>& actual, const std::vector<double>& expected) {
  // The bound follows the largest expected sample, not each sample, so a tiny sample next to large
  // ones may have a large error relative to itself. The comparison below is written as a negated
  // <=, so a NaN in actual fails instead of slipping through. The loop runs over actual, so
  // expected must be at least as long.
  const double bound = kTolerance * largestMagnitude(expected);
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (!(std::fabs(actual[i] - expected[i]) <= bound))
      return ::testing::AssertionFailure() << "index " << i << ": got " << describe(actual[i]) << ", want "
                                           << describe(expected[i]) << ", bound " << bound;
  return ::testing::AssertionSuccess();
}

// Both planes have the length of the signal: the step does not subsample, so N samples give 2N
// coefficients.
struct Planes1d {
  std::vector<double> lowpass, detail;
};

Planes1d forward1d(const std::vector<double>& x, int j) {
  const int N = static_cast<int>(x.size());
  // The planes get their full size here because decompose1d receives bare pointers and a length
  // and cannot grow them.
  Planes1d p{std::vector<double>(N), std::vector<double>(N)};
  decompose1d(x.data(), p.lowpass.data(), p.detail.data(), j, N);
  return p;
}

std::vector<double> inverse1d(const Planes1d& p, int j) {
  // The output starts at -7 instead of 0, so a sample the inverse fails to write shows up as a
  // mismatch even where the signal is close to zero.
  std::vector<double> out(p.lowpass.size(), -7.0);
  reconstructExact1d(out.data(), p.lowpass.data(), p.detail.data(), j, static_cast<int>(out.size()));
  return out;
}

// Three planes of M x N values stored by columns: row r, column c sits at r + c * M.
struct Planes2d {
  std::vector<double> lowpass, hor, ver;
};

Planes2d forward2d(const std::vector<double>& X, int j, int M, int N) {
  // M is widened before the multiplication, so the product is formed in size_t and not in int.
  const std::size_t size = static_cast<std::size_t>(M) * N;
  Planes2d p{std::vector<double>(size), std::vector<double>(size), std::vector<double>(size)};
  decompose2d(X.data(), p.lowpass.data(), p.hor.data(), p.ver.data(), j, M, N);
  return p;
}

std::vector<double> inverse2d(const Planes2d& p, int j, int M, int N) {
  // Same filler as in 1D, so an unwritten sample is noticed.
  std::vector<double> out(p.lowpass.size(), -7.0);
  reconstructExact2d(out.data(), p.lowpass.data(), p.hor.data(), p.ver.data(), j, M, N);
  return out;
}

// The way an axis is rebuilt, with the size of its cycles when it is solved
// as a whole (dense below 16 unknowns, banded from there; N = 2 at j = 0 is
// the one cycle that holds every sample twice).
std::string axisCaseName(int j, int N) {
  // The kind comes from the code under test, while the finer split of the whole-axis solves is
  // worked out again here from period and spacing alone.
  const ExactAxis axis = exactAxisOf(j, N);
  switch (axis.kind) {
    case AxisCase::kEmpty:
      return "empty";
    case AxisCase::kIdentity:
      return "identity";
    case AxisCase::kHalfPeriod:
      return "half period";
    case AxisCase::kLocal:
      // The sign of the shift picks the side. For example N = 12 at j = 2 has shift 4 and is named
      // left.
      return axis.shift > 0 ? "local, left" : "local, right";
    case AxisCase::kGlobal: {
      // Euclid's algorithm leaves gcd(period, spacing) in g. Stepping by the spacing around the
      // period visits period / g positions before it returns, so that quotient is the cycle
      // length. With N = 13 and j = 3 the period is 26 and the spacing 8, g becomes 2, and each
      // cycle has 13 positions: dense.
      long long g = axis.period, b = axis.spacing;
      while (b != 0) {
        const long long t = g % b;
        g = b;
        b = t;
      }
      // With g = 1 a single cycle runs through all 2N positions of the mirrored axis, where each
      // of the N samples appears twice. This must be tested before the size, since 2N / 1 = 4 for
      // N = 2 would otherwise be named dense.
      if (g == 1) return "global, folded";
      return axis.period / g < 16 ? "global, dense" : "global, banded";
    }
  }
  // Reached only if kind holds a value outside the enumerators above; the empty name then breaks
  // the comparison of the sets of names.
  return "";
}

// Powers of two reach the half-period and identity cases as j grows, their neighbours and odd
// lengths wrap around without ever landing on 0 or N, and the small lengths are soon outgrown by
// the filter spacing.
const std::vector<int> kLengths = {1,   2,   3,   4,   5,   6,   7,   8,    9,    10,   11,   12,   13,  15,  16,
                                   17,  24,  31,  32,  33,  45,  48,  63,   64,   65,   96,   100,  127, 128, 129,
                                   150, 255, 256, 257, 300, 384, 511, 1000, 1024, 1080, 1920, 2047, 4097};

TEST(ExactAxis, ReducesTheSpacingWithoutOverflow) {
  struct Case {
    int j;
    std::int64_t N;
    std::int64_t spacing, shift;
    AxisCase kind;
  };
  // The spacing is 2^j mod 2N. The shift is the same step with the shorter way round: a spacing
  // above N has 2N taken off. For N = 12 and j = 4, 16 exceeds 12 and gives 16 - 24 = -8; for N =
  // 13 and j = 3, 8 stays 8. A spacing equal to N keeps its positive sign.
  const Case cases[] = {
      {0, 1, 1, 1, AxisCase::kHalfPeriod},
      {3, 1, 0, 0, AxisCase::kIdentity},
      {0, 2, 1, 1, AxisCase::kGlobal},
      {1, 2, 2, 2, AxisCase::kHalfPeriod},
      {2, 2, 0, 0, AxisCase::kIdentity},
      {30, 3, 4, -2, AxisCase::kGlobal},  // 2^30 mod 6
      {2, 12, 4, 4, AxisCase::kLocal},
      {4, 12, 16, -8, AxisCase::kGlobal},
      {3, 13, 8, 8, AxisCase::kGlobal},
      {4, 13, 16, -10, AxisCase::kGlobal},
      {21, 1 << 22, 1 << 21, 1 << 21, AxisCase::kGlobal},
      {22, 1 << 22, 1 << 22, 1 << 22, AxisCase::kHalfPeriod},
      {30, 2147483647, 1073741824, 1073741824, AxisCase::kGlobal},
      {30, 1000000000, 1073741824, -926258176, AxisCase::kGlobal},
      {29, 2000000000, 536870912, 536870912, AxisCase::kLocal},
      {30, 536870912, 0, 0, AxisCase::kIdentity},
  };
  for (const Case& c : cases) {
    const ExactAxis axis = exactAxisOf(c.j, c.N);
    SCOPED_TRACE("j=" + std::to_string(c.j) + " N=" + std::to_string(c.N));
    // c.N is 64 bits wide, so doubling 2147483647 gives 4294967294 here, a value that a 32-bit int
    // cannot hold.
    EXPECT_EQ(axis.period, 2 * c.N);
    EXPECT_EQ(axis.spacing, c.spacing);
    EXPECT_EQ(axis.shift, c.shift);
    EXPECT_EQ(axis.kind, c.kind);
  }
}

TEST(ExactAxis, ExtendsEachKindOfLineAboutItsOwnCentre) {
  // N = 5, j = 1: d' = 2, s(p) = (-3 - p) mod 10; positions -2 and -1 (8, 9) undetermined.
  const ExactAxis axis = exactAxisOf(1, 5);
  // Each row gives a position on the periodic line, the stored index it must map to, and whether
  // the value there changes sign.
  struct Case {
    Extension extension;
    std::int64_t p, index;
    bool negate;
  };
  // A signal mirrors about -1/2: 5 maps to 9 - 5 = 4, and 12 wraps to 2. The other two mirror
  // through s: s(6) = -9 mod 10 = 1, negated on the odd line, while 14 wraps to 4 without a
  // reflection and keeps its sign. Positions 8 and 9 are left out because s only swaps them, so
  // neither reaches a stored index.
  const Case cases[] = {
      {Extension::kSignal, -1, 0, false}, {Extension::kSignal, 5, 4, false}, {Extension::kSignal, 12, 2, false},
      {Extension::kEven, 5, 2, false},    {Extension::kEven, 7, 0, false},   {Extension::kEven, -3, 0, false},
      {Extension::kOdd, 6, 1, true},      {Extension::kOdd, 14, 4, false},   {Extension::kOdd, -4, 1, true},
  };
  for (const Case& c : cases) {
    // Starts at the opposite of the wanted value, so the check fails if extendedIndex leaves the
    // flag unwritten.
    bool negate = !c.negate;
    EXPECT_EQ(extendedIndex(axis, c.extension, c.p, &negate), c.index) << "p=" << c.p;
    EXPECT_EQ(negate, c.negate) << "p=" << c.p;
  }
}

TEST(ReconstructExact1d, RoundTripAtEverySizeAndScale) {
  std::mt19937_64 rng(101);
  // Collects the names of the routes taken, so the sweep can prove at its end that it exercised
  // them.
  std::set<std::string> casesSeen;
  for (int N : kLengths) {
    // 30 is the largest scale whose step 2^j still fits in a 32-bit signed int.
    for (int j = 0; j <= 30; ++j) {
      const std::vector<double> x = randomSignal(rng, N);
      casesSeen.insert(axisCaseName(j, N));
      SCOPED_TRACE("N=" + std::to_string(N) + " j=" + std::to_string(j) + " (" + axisCaseName(j, N) + ")");
      // The assertion ends the whole test at the first bad signal; the check of the collected
      // names is then not reached.
      ASSERT_TRUE(withinTolerance(inverse1d(forward1d(x, j), j), x));
    }
  }
  // The sets must be equal, so a missing route fails and so does an unexpected name. A change to
  // kLengths or to the choice of route may need this list changed too.
  const std::set<std::string> every = {"identity",      "half period",    "local, left",   "local, right",
                                       "global, dense", "global, banded", "global, folded"};
  EXPECT_EQ(casesSeen, every);
}

TEST(ReconstructExact1d, ClosedFormsAreExact) {
  std::mt19937_64 rng(7);
  for (int N : {1, 2, 4, 8, 12, 40, 64}) {
    for (int j = 0; j <= 30; ++j) {
      const ExactAxis axis = exactAxisOf(j, N);
      // For N = 8 the scales 0 to 2 are skipped, j = 3 has spacing 8 = N and is the half period,
      // and from j = 4 on the spacing is 16 mod 16 = 0, the identity.
      if (axis.kind != AxisCase::kIdentity && axis.kind != AxisCase::kHalfPeriod) continue;
      // Any coefficients: the closed forms read the sample itself only.
      const Planes1d p{randomSignal(rng, N), randomSignal(rng, N)};
      // The expected values use the same operations as the closed form, lowpass alone or lowpass
      // minus a quarter of the detail, so they can be compared without a tolerance.
      std::vector<double> expected(N);
      for (int k = 0; k < N; ++k)
        expected[k] = axis.kind == AxisCase::kIdentity ? p.lowpass[k] : p.lowpass[k] + -0.25 * p.detail[k];
      SCOPED_TRACE("N=" + std::to_string(N) + " j=" + std::to_string(j));
      EXPECT_TRUE(sameDoubles(inverse1d(p, j), expected));
    }
  }
}

// The forward operator of a short signal as a dense 2N x N matrix, column k
// the forward step of the k-th unit vector.
std::vector<double> forwardMatrix(int j, int N) {
  // Stored by columns, each 2N long: column k starts at k * 2N, with the lowpass response in its
  // first N entries and the detail response in the next N. The caller indexes it the same way.
  std::vector<double> W(static_cast<std::size_t>(2 * N) * N);
  for (int k = 0; k < N; ++k) {
    std::vector<double> unit(N, 0.0);
    unit[k] = 1.0;
    const Planes1d p = forward1d(unit, j);
    for (int i = 0; i < N; ++i) {
      W[static_cast<std::size_t>(k) * 2 * N + i] = p.lowpass[i];
      W[static_cast<std::size_t>(k) * 2 * N + N + i] = p.detail[i];
    }
  }
  return W;
}

TEST(ReconstructExact1d, WholeAxisSolveFitsModifiedCoefficientsBest) {
  // Coefficients that no signal has: the solve of the normal equations
  // leaves a residual orthogonal to every column of the forward operator.
  std::mt19937_64 rng(5);
  // Counts the cases that pass the filter on the kind, so the test cannot succeed by skipping
  // everything.
  int solved = 0;
  for (int N : {2, 3, 5, 7, 10, 13, 24, 33, 45, 100}) {
    for (int j = 0; j <= 12; ++j) {
      if (exactAxisOf(j, N).kind != AxisCase::kGlobal) continue;
      ++solved;
      const Planes1d p{randomSignal(rng, N), randomSignal(rng, N)};
      const std::vector<double> x = inverse1d(p, j);
      const std::vector<double> W = forwardMatrix(j, N);
      // Holds W x minus the given coefficients, lowpass rows first and detail rows after, matching
      // the row order of forwardMatrix.
      std::vector<double> residual(2 * N);
      double scale = 0.0;
      for (int i = 0; i < 2 * N; ++i) {
        double fitted = 0.0;
        for (int k = 0; k < N; ++k) fitted += W[static_cast<std::size_t>(k) * 2 * N + i] * x[k];
        residual[i] = fitted - (i < N ? p.lowpass[i] : p.detail[i - N]);
        // The two planes have independent magnitudes, so the scale is the largest coefficient over
        // both.
        scale = std::max(scale, std::fabs(i < N ? p.lowpass[i] : p.detail[i - N]));
      }
      SCOPED_TRACE("N=" + std::to_string(N) + " j=" + std::to_string(j));
      for (int k = 0; k < N; ++k) {
        // Entry k of W^T (W x - y). It vanishes at a least-squares solution, even though the
        // residual itself stays large for coefficients that no signal has.
        double gradient = 0.0;
        for (int i = 0; i < 2 * N; ++i) gradient += W[static_cast<std::size_t>(k) * 2 * N + i] * residual[i];
        ASSERT_LE(std::fabs(gradient), 1e-12 * scale) << "k=" << k;
      }
    }
  }
  EXPECT_GE(solved, 20);
}

TEST(ReconstructExact1d, NonFiniteCoefficientsStayNearby) {
  std::mt19937_64 rng(11);
  for (int N : {40, 100, 257}) {
    for (int j = 0; j <= 3; ++j) {
      // Only the local formulas confine a bad coefficient to a neighbourhood; a whole-axis solve
      // spreads it over a cycle and has its own test below.
      if (exactAxisOf(j, N).kind != AxisCase::kLocal) continue;
      for (double bad : {kNaN, kInf, -kInf}) {
        for (int plane = 0; plane < 2; ++plane) {
          for (int at : {0, 1, N / 2, N - 2, N - 1}) {
            // The planes come from a real signal before one value is spoiled, so each sample that
            // stays finite has a known correct value.
            const std::vector<double> x = randomSignal(rng, N);
            Planes1d p = forward1d(x, j);
            (plane == 0 ? p.lowpass : p.detail)[at] = bad;
            const std::vector<double> y = inverse1d(p, j);
            int nonFinite = 0;
            for (int k = 0; k < N; ++k) {
              if (!std::isfinite(y[k]))
                ++nonFinite;
              else
                EXPECT_LE(std::fabs(y[k] - x[k]), kTolerance * largestMagnitude(x)) << "k=" << k;
            }
            SCOPED_TRACE("N=" + std::to_string(N) + " j=" + std::to_string(j) + " at=" + std::to_string(at));
            // Every coefficient inside is read; next to the undetermined
            // positions some are not (LOWPASS[0 ... d - 1] at a positive shift).
            if (at == N / 2) {
              EXPECT_GE(nonFinite, 1);
            }
            // The same limit holds for each scale and length tested: the filter taps move apart as
            // j grows, but their number does not.
            EXPECT_LE(nonFinite, 11);
          }
        }
      }
    }
  }
}

TEST(ReconstructExact1d, NonFiniteCoefficientsInWholeAxisSolves) {
  // The solve spreads a NaN over its cycle; the samples of other cycles stay exact.
  std::mt19937_64 rng(13);
  for (int N : {2, 5, 13, 45, 100}) {
    for (int j = 0; j <= 9; ++j) {
      if (exactAxisOf(j, N).kind != AxisCase::kGlobal) continue;
      const std::vector<double> x = randomSignal(rng, N);
      Planes1d p = forward1d(x, j);
      // Only one detail value is spoiled, so cycles that do not read it still solve from
      // consistent coefficients and must return x.
      p.detail[N / 2] = kNaN;
      const std::vector<double> y = inverse1d(p, j);
      int exact = 0;
      for (int k = 0; k < N; ++k)
        if (std::isfinite(y[k])) {
          EXPECT_LE(std::fabs(y[k] - x[k]), kTolerance * largestMagnitude(x));
          ++exact;
        }
      // At least one sample must be lost. If all stayed finite, the NaN would have been ignored or
      // dropped on the way.
      EXPECT_LT(exact, N) << "N=" << N << " j=" << j;
    }
  }
}

TEST(ReconstructExact1d, EmptyAndNegativeScales) {
  // With a length of 0 there is nothing to read or write, so null pointers must be accepted.
  reconstructExact1d(nullptr, nullptr, nullptr, 3, 0);
  const std::vector<double> lowpass = {1.0, 2.0, 3.0}, detail = {0.0, 0.0, 0.0};
  // A negative scale has no step 2^j. The output is still written, with NaN throughout, and it
  // starts at 0 here so that an untouched buffer fails.
  for (int j : {-1, -40}) {
    std::vector<double> out(3, 0.0);
    reconstructExact1d(out.data(), lowpass.data(), detail.data(), j, 3);
    for (double v : out) EXPECT_TRUE(std::isnan(v));
  }
}

TEST(ReconstructExact1d, LeavesItsInputsAlone) {
  std::mt19937_64 rng(17);
  for (int j : {0, 3, 6}) {
    const Planes1d p = forward1d(randomSignal(rng, 100), j);
    // A deep copy, since the inverse gets raw pointers into p and a stray write would change p
    // itself.
    const Planes1d before = p;
    inverse1d(p, j);
    EXPECT_TRUE(sameDoubles(p.lowpass, before.lowpass));
    EXPECT_TRUE(sameDoubles(p.detail, before.detail));
  }
}

// M counts rows and N columns. The test of non-finite coefficients also uses it as a position,
// with M as the row and N as the column.
struct Shape {
  int M, N;
};

// Includes single rows and columns, where one axis has length 1, and unequal pairs that put the
// two axes on different routes at the same j.
const std::vector<Shape> kShapes = {{1, 1},   {1, 2},   {2, 1},    {2, 2},     {1, 17},    {17, 1},  {3, 5},   {5, 3},
                                    {4, 7},   {6, 6},   {8, 12},   {13, 9},    {16, 16},   {24, 33}, {45, 20}, {64, 48},
                                    {1, 150}, {150, 1}, {96, 100}, {100, 100}, {100, 129}, {257, 31}};

TEST(ReconstructExact2d, RoundTripAtEverySizeAndScale) {
  std::mt19937_64 rng(202);
  std::set<std::string> pairsSeen;
  for (const Shape& s : kShapes) {
    for (int j = 0; j <= 30; ++j) {
      const std::vector<double> X = randomSignal(rng, static_cast<std::size_t>(s.M) * s.N);
      // The axis along the rows has length N and is named first, the one along the columns has
      // length M. A 2 x 2 matrix gives folded for both at j = 0, half period at j = 1 and identity
      // from j = 2.
      const std::string cases = axisCaseName(j, s.N) + " / " + axisCaseName(j, s.M);
      pairsSeen.insert(cases);
      SCOPED_TRACE(std::to_string(s.M) + "x" + std::to_string(s.N) + " j=" + std::to_string(j) + " rows " + cases);
      ASSERT_TRUE(withinTolerance(inverse2d(forward2d(X, j, s.M, s.N), j, s.M, s.N), X));
    }
  }
  // Both routes: both axes local, and an axis solved as a whole, either way round.
  for (const char* pair : {"local, left / local, left", "local, right / local, right", "global, dense / local, left",
                           "local, left / global, dense", "global, banded / local, right", "global, banded / identity",
                           "half period / half period", "identity / identity", "global, folded / global, folded"})
    EXPECT_EQ(pairsSeen.count(pair), 1u) << pair;
}

// The perfect-reconstruction synthesis written out with the literal
// convolution: filterH7 along both axes for LOWPASS, K (7/128) along the rows
// and filterL7 along the columns for HOR_DETAIL, the other way round for
// VER_DETAIL, the three added.
std::vector<double> literalSynthesis(const Planes2d& p, int j, int M, int N) {
  // K in units of 1/128 is 0, -1, -7, -22, 22, 7, 1. The taps cancel in pairs, so a constant plane
  // contributes nothing through it.
  const double kExact[7] = {0.0, -0.0078125, -0.0546875, -0.171875, 0.171875, 0.0546875, 0.0078125};
  // Values of one row lie M apart, so each row is gathered into a contiguous buffer, convolved and
  // scattered back.
  auto filterRows = [&](const std::vector<double>& plane, const double* F) {
    std::vector<double> out(plane.size()), row(N), result(N);
    for (int r = 0; r < M; ++r) {
      for (int c = 0; c < N; ++c) row[c] = plane[r + static_cast<std::size_t>(c) * M];
      oracleAtrousConvolve(row.data(), F, result.data(), j, N, 7);
      for (int c = 0; c < N; ++c) out[r + static_cast<std::size_t>(c) * M] = result[c];
    }
    return out;
  };
  // Columns are contiguous in this layout and can be convolved straight from the plane into the
  // output.
  auto filterColumns = [&](const std::vector<double>& plane, const double* F) {
    std::vector<double> out(plane.size());
    for (int c = 0; c < N; ++c)
      oracleAtrousConvolve(plane.data() + static_cast<std::size_t>(c) * M, F,
                           out.data() + static_cast<std::size_t>(c) * M, j, M, 7);
    return out;
  };
  const std::vector<double> low = filterColumns(filterRows(p.lowpass, filterH7), filterH7);
  const std::vector<double> hor = filterColumns(filterRows(p.hor, kExact), filterL7);
  const std::vector<double> ver = filterColumns(filterRows(p.ver, filterL7), kExact);
  std::vector<double> out(low.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = (low[i] + hor[i]) + ver[i];
  return out;
}

TEST(ReconstructExact2d, EqualsThePerfectReconstructionSynthesisInside) {
  // Planes that no matrix has: inside (3d <= r < M - 2d, 3d <= c < N - 2d)
  // the mean of the two orders is the synthesis itself; nearer the borders
  // it takes the one-sided formulas.
  std::mt19937_64 rng(23);
  for (const Shape& s : std::vector<Shape>{{40, 40}, {33, 50}, {64, 31}}) {
    for (int j = 0; j <= 2; ++j) {
      const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
      const Planes2d p{randomSignal(rng, size), randomSignal(rng, size), randomSignal(rng, size)};
      const std::vector<double> exact = inverse2d(p, j, s.M, s.N);
      const std::vector<double> literal = literalSynthesis(p, j, s.M, s.N);
      // The step between filter taps, which sets the width of the border. With M = 40 and j = 2 it
      // is 4, so the inside rows are 12 to 31.
      const int d = 1 << j;
      double scale = std::max({largestMagnitude(p.lowpass), largestMagnitude(p.hor), largestMagnitude(p.ver)});
      // Counts border samples that differ by far more than rounding, 1e-6 against 1e-13 of the
      // scale. At least one is needed to show that the planes really tell the one-sided formulas
      // from the literal synthesis.
      int bordersDiffer = 0;
      for (int c = 0; c < s.N; ++c)
        for (int r = 0; r < s.M; ++r) {
          const std::size_t i = r + static_cast<std::size_t>(c) * s.M;
          const bool inside = r >= 3 * d && r < s.M - 2 * d && c >= 3 * d && c < s.N - 2 * d;
          if (inside)
            ASSERT_LE(std::fabs(exact[i] - literal[i]), kTolerance * scale) << "r=" << r << " c=" << c;
          else if (std::fabs(exact[i] - literal[i]) > 1e-6 * scale)
            ++bordersDiffer;
        }
      EXPECT_GT(bordersDiffer, 0);
    }
  }
}

TEST(ReconstructExact2d, TreatsBothDetailPlanesAlike) {
  // Transposing the planes and swapping the two details transposes the result.
  std::mt19937_64 rng(29);
  for (const Shape& s : std::vector<Shape>{{20, 31}, {7, 12}, {45, 24}}) {
    for (int j : {0, 1, 3, 5}) {
      const std::size_t size = static_cast<std::size_t>(s.M) * s.N;
      const Planes2d p{randomSignal(rng, size), randomSignal(rng, size), randomSignal(rng, size)};
      // Turns an M x N plane into an N x M one, both stored by columns. In a 7 x 12 plane, row 2,
      // column 3 moves from 2 + 3 * 7 = 23 to 3 + 2 * 12 = 27.
      auto transpose = [&](const std::vector<double>& a) {
        std::vector<double> t(size);
        for (int c = 0; c < s.N; ++c)
          for (int r = 0; r < s.M; ++r)
            t[c + static_cast<std::size_t>(r) * s.N] = a[r + static_cast<std::size_t>(c) * s.M];
        return t;
      };
      const std::vector<double> out = inverse2d(p, j, s.M, s.N);
      const Planes2d swapped{transpose(p.lowpass), transpose(p.ver), transpose(p.hor)};
      // The sizes are passed in swapped order because the transposed planes have N rows and M
      // columns.
      const std::vector<double> outSwapped = inverse2d(swapped, j, s.N, s.M);
      const double scale = std::max({largestMagnitude(p.lowpass), largestMagnitude(p.hor), largestMagnitude(p.ver)});
      const std::vector<double> back = transpose(out);
      // Compared within a tolerance, since the swapped call may add the same terms in another
      // order and round differently.
      for (std::size_t i = 0; i < size; ++i)
        ASSERT_LE(std::fabs(back[i] - outSwapped[i]), kTolerance * scale) << "i=" << i << " j=" << j;
    }
  }
}

TEST(ReconstructExact2d, NonFiniteCoefficientsStayNearby) {
  std::mt19937_64 rng(31);
  const int M = 48, N = 40;
  for (int j = 0; j <= 3; ++j) {
    for (int plane = 0; plane < 3; ++plane) {
      for (const Shape& at : std::vector<Shape>{{0, 0}, {M / 2, N / 2}, {M - 1, 3}, {5, N - 1}}) {
        const std::vector<double> X = randomSignal(rng, static_cast<std::size_t>(M) * N);
        Planes2d p = forward2d(X, j, M, N);
        std::vector<double>& target = plane == 0 ? p.lowpass : (plane == 1 ? p.hor : p.ver);
        // The middle position is row 24, column 20, at index 24 + 20 * 48 = 984. The horizontal
        // plane gets an infinity and the other two a NaN, so both kinds of value are covered.
        target[at.M + static_cast<std::size_t>(at.N) * M] = plane == 1 ? kInf : kNaN;
        const std::vector<double> Y = inverse2d(p, j, M, N);
        int nonFinite = 0;
        for (std::size_t i = 0; i < Y.size(); ++i) {
          if (!std::isfinite(Y[i]))
            ++nonFinite;
          else
            ASSERT_LE(std::fabs(Y[i] - X[i]), kTolerance * largestMagnitude(X)) << "i=" << i;
        }
        SCOPED_TRACE("j=" + std::to_string(j) + " plane=" + std::to_string(plane));
        // Only the middle position must damage something; near a border a coefficient may go
        // unread.
        if (at.M == M / 2) {
          EXPECT_GE(nonFinite, 1);
        }
        // 121 is 11 x 11, the limit of the 1D test applied along both axes.
        EXPECT_LE(nonFinite, 121);
      }
    }
  }
}

TEST(ReconstructExact2d, NonFiniteCoefficientsInWholeAxisSolves) {
  // 12 x 10 at j = 3 solves both axes as a whole: no crash, the right size,
  // and the samples the NaN does not reach stay exact.
  std::mt19937_64 rng(37);
  // The long thin shapes pair a length of 5, shorter than the step of 8, with a length of 40, so
  // the two axes are treated differently within one call.
  for (const Shape& s : std::vector<Shape>{{12, 10}, {5, 40}, {40, 5}}) {
    const int j = 3;
    const std::vector<double> X = randomSignal(rng, static_cast<std::size_t>(s.M) * s.N);
    Planes2d p = forward2d(X, j, s.M, s.N);
    // Index M + 1 is row 1, column 1, which exists in each of these shapes.
    p.ver[s.M + 1] = kNaN;
    const std::vector<double> Y = inverse2d(p, j, s.M, s.N);
    ASSERT_EQ(Y.size(), X.size());
    for (std::size_t i = 0; i < Y.size(); ++i) {
      // Samples that became non-finite are passed over, with no limit on how many; those still
      // finite must match the original.
      if (std::isfinite(Y[i])) {
        ASSERT_LE(std::fabs(Y[i] - X[i]), kTolerance * largestMagnitude(X));
      }
    }
  }
}

TEST(ReconstructExact2d, EmptyAndNegativeScales) {
  // Each dimension is zero in turn, because either one alone makes the matrix empty.
  reconstructExact2d(nullptr, nullptr, nullptr, nullptr, 2, 0, 5);
  reconstructExact2d(nullptr, nullptr, nullptr, nullptr, 2, 5, 0);
  const std::vector<double> planes(6, 1.0);
  std::vector<double> out(6, 0.0);
  // One buffer can serve as all three planes because they are only read.
  reconstructExact2d(out.data(), planes.data(), planes.data(), planes.data(), -1, 2, 3);
  for (double v : out) EXPECT_TRUE(std::isnan(v));
}

TEST(ReconstructExact2d, LeavesItsInputsAloneAndRepeatsItsBits) {
  std::mt19937_64 rng(41);
  // At j = 9 the step of 512 is longer than both axes and wraps: 512 mod 104 = 96 along the rows,
  // a shift of -8, and 512 mod 74 = 68 along the columns, a shift of -6.
  for (int j : {0, 2, 5, 9}) {
    const int M = 37, N = 52;
    const Planes2d p = forward2d(randomSignal(rng, static_cast<std::size_t>(M) * N), j, M, N);
    const Planes2d before = p;
    const std::vector<double> first = inverse2d(p, j, M, N);
    // A second call on the same planes must give identical values, so a result that depended on
    // leftover working memory would show up here.
    EXPECT_TRUE(sameDoubles(inverse2d(p, j, M, N), first));
    EXPECT_TRUE(sameDoubles(p.lowpass, before.lowpass));
    EXPECT_TRUE(sameDoubles(p.hor, before.hor));
    EXPECT_TRUE(sameDoubles(p.ver, before.ver));
  }
}

}  // namespace
