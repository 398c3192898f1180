// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/filters.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/bits.h"
#include "tests/oracle.h"
#include "tests/samples.h"

namespace {

constexpr double kSentinel = -12345.678;

// Planes given column-major; they are only read, and every output element
// must be written.
std::vector<double> reconstruct(const std::vector<double>& L, const std::vector<double>& H,
                                const std::vector<double>& V, int M, int N, int j) {
  std::vector<double> out(static_cast<std::size_t>(M) * N, kSentinel);
  const std::vector<double> before[3] = {L, H, V};
  reconstruct2d(out.data(), L.data(), H.data(), V.data(), j, M, N);
  EXPECT_TRUE(sameDoubles(L, before[0])) << "LOWPASS changed";
  EXPECT_TRUE(sameDoubles(H, before[1])) << "HOR_DETAIL changed";
  EXPECT_TRUE(sameDoubles(V, before[2])) << "VER_DETAIL changed";
  return out;
}

// The literal step on the same planes.
std::vector<double> literalReconstruct(const std::vector<double>& L, const std::vector<double>& H,
                                       const std::vector<double>& V, int M, int N, int j) {
  TestRows lowpass = TestRows::fromColumnMajor(L, M, N), hor = TestRows::fromColumnMajor(H, M, N),
           ver = TestRows::fromColumnMajor(V, M, N);
  std::vector<double> out(static_cast<std::size_t>(M) * N);
  oracleReconstruct2d(out.data(), lowpass.rows(), hor.rows(), ver.rows(), j, M, N);
  return out;
}

TEST(Reconstruct2d, WorkedExampleThreeByThree) {
  const std::vector<double> L = {1, 4, 7, 2, 5, 8, 3, 6, 9}, zero(9, 0.0);
  EXPECT_TRUE(
      sameDoubles(reconstruct(L, zero, zero, 3, 3, 0), {2.0, 3.125, 5.375, 2.375, 3.5, 5.75, 3.125, 4.25, 6.5}));
}

TEST(Reconstruct2d, ImpulseInEachPlaneGivesTheOuterProductOfItsFrames) {
  struct Case {
    const char* plane;
    const double *alongColumns, *alongRows;
  } cases[] = {{"HOR_DETAIL", filterL7, filterK7}, {"VER_DETAIL", filterK7, filterL7}, {"LOWPASS", filterH7, filterH7}};
  for (int j = 0; j <= 2; ++j) {
    const int d = 1 << j, M = 6 * d + 2, N = 7 * d + 1, r0 = 3 * d, c0 = 3 * d + 1;
    for (int which = 0; which < 3; ++which) {
      std::vector<double> planes[3];
      for (auto& p : planes) p.assign(static_cast<std::size_t>(M) * N, 0.0);
      // Plane order of the cases: HOR_DETAIL, VER_DETAIL, LOWPASS.
      planes[which][r0 + c0 * M] = 1.0;
      const std::vector<double> out = reconstruct(planes[2], planes[0], planes[1], M, N, j);
      std::vector<double> want(static_cast<std::size_t>(M) * N, 0.0);
      for (int u = 0; u < 7; ++u)
        for (int t = 0; t < 7; ++t)
          want[(r0 + (u - 3) * d) + (c0 + (t - 3) * d) * M] = cases[which].alongColumns[u] * cases[which].alongRows[t];
      SCOPED_TRACE(std::string(cases[which].plane) + " j=" + std::to_string(j));
      EXPECT_TRUE(sameDoubles(out, want));
    }
  }
}

TEST(Reconstruct2d, ConstantLowpassAndZeroDetailsGiveOnesEverywhere) {
  const int M = 13, N = 12;
  const std::vector<double> zero(M * N, 0.0);
  for (int j = 0; j <= 2; ++j)
    EXPECT_TRUE(sameDoubles(reconstruct(std::vector<double>(M * N, 1.0), zero, zero, M, N, j),
                            std::vector<double>(M * N, 1.0)));
  EXPECT_TRUE(sameDoubles(reconstruct(zero, zero, zero, M, N, 1), zero));
}

TEST(Reconstruct2d, NegativeScaleScalesTheDetailsTwice) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> L = {1.0, -7.0, inf, 2.0}, H = {1.0, 2.0, 3.0, -4.0}, V = {8.0, 0.5, 0.0, 4.0};
  const std::vector<double> out = reconstruct(L, H, V, 2, 2, -1);
  std::vector<double> want(4);
  for (int i = 0; i < 4; ++i) want[i] = (H[i] * 0.0078125 * 0.0078125) + (V[i] * 0.0078125 * 0.0078125);
  want[2] = NAN;
  EXPECT_TRUE(sameDoubles(out, want));
}

// Planes without rows or columns have no data to read (the host may give
// null pointers) and the output no element to write: it stays as it was.
TEST(Reconstruct2d, EmptyPlanesWriteNothing) {
  for (auto [M, N] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
    for (int j : {-1, 0, 1}) {
      std::vector<double> out(8, kSentinel);
      reconstruct2d(out.data(), nullptr, nullptr, nullptr, j, M, N);
      EXPECT_TRUE(sameDoubles(out, std::vector<double>(8, kSentinel))) << M << "x" << N << " j=" << j;
    }
  }
}

// Every placement of infinite and NaN elements, in one plane or in all
// three, at scales within the length limit and beyond it, against the
// literal step. Columns of 301 rows are checked for them one by one, as the
// row filtering first reads each (shorter ones all at once), with rows left
// over after the vectors.
TEST(Reconstruct2d, MatchesTheLiteralStep) {
  std::mt19937_64 rng(17);
  struct Size {
    int M, N;
  } sizes[] = {{1, 1}, {1, 8}, {8, 1}, {3, 3}, {5, 12}, {12, 5}, {24, 25}, {50, 31}, {301, 20}};
  const char* planeNames[] = {"LOWPASS", "HOR_DETAIL", "VER_DETAIL", "every plane"};
  for (const Size& s : sizes) {
    std::vector<int> scales = {-2, -1, 0, 1, 2, 3, 4, 6};
    if (s.M * s.N <= 64) scales.push_back(11);  // many periods of the mirror
    for (int j : scales) {
      for (const NonFinitePlacement& placement : nonFinitePlacements()) {
        for (int which = 0; which < 4; ++which) {
          if (which > 0 && std::string(placement.name) == "none") break;
          std::vector<double> planes[3];
          for (int p = 0; p < 3; ++p) {
            planes[p] = awkwardSignal(rng, s.M * s.N, 0);
            if (which == p || which == 3) placement.place(planes[p], s.M, s.N, rng);
          }
          SCOPED_TRACE(std::string(placement.name) + " in " + planeNames[which] + " M=" + std::to_string(s.M) +
                       " N=" + std::to_string(s.N) + " j=" + std::to_string(j));
          ASSERT_TRUE(sameDoubles(reconstruct(planes[0], planes[1], planes[2], s.M, s.N, j),
                                  literalReconstruct(planes[0], planes[1], planes[2], s.M, s.N, j)));
        }
      }
    }
  }
}

// Planes of signed zeros, with a few samples so small that their products
// round to zeros of either sign: every sum of the step is a zero, and the
// sign of each output is the literal step's.
// The output formed in a range of columns alone: those columns of
// reconstruct2d's output, and nothing written past them; ranges at either
// border, inside, empty and whole, with every placement of infinite and NaN
// elements in each plane in turn, and with one NaN just left of the range,
// which only the taps of the output columns in the range reach (in columns
// of 256 rows and more too, which the step checks column by column).
TEST(Reconstruct2d, ColumnsAreThoseOfTheWholeStep) {
  std::mt19937_64 rng(13);
  const struct {
    int M, N, j, first, last;
  } cases[] = {{9, 30, 0, 0, 7}, {9, 30, 2, 11, 19},  {16, 40, 3, 33, 40}, {5, 12, 5, 4, 5},
               {8, 20, 1, 6, 6}, {7, 16, 2, 0, 16},   {1, 25, 1, 3, 20},   {30, 3, 4, 1, 2},
               {40, 9, 1, 1, 9}, {12, 70, 4, 20, 50}, {300, 24, 2, 8, 16}, {260, 40, 1, 17, 40}};
  int plane = 0;
  for (const auto& t : cases) {
    std::vector<NonFinitePlacement> placements = nonFinitePlacements();
    placements.push_back({"one NaN left of the range", [](std::vector<double>& a, int M, int, std::mt19937_64&) {
                            a[M / 2] = std::numeric_limits<double>::quiet_NaN();
                          }});
    for (const NonFinitePlacement& placement : placements) {
      std::vector<double> planes[3] = {awkwardSignal(rng, t.M * t.N, 0), awkwardSignal(rng, t.M * t.N, 0),
                                       awkwardSignal(rng, t.M * t.N, 0)};
      plane = (plane + 1) % 3;
      const bool leftOfRange = placement.name == std::string("one NaN left of the range");
      if (leftOfRange && t.first == 0) continue;
      // The left neighbour of the range is column first - 1.
      std::vector<double>& target = planes[plane];
      if (leftOfRange) {
        std::vector<double> column(target.begin() + static_cast<std::ptrdiff_t>(t.M) * (t.first - 1),
                                   target.begin() + static_cast<std::ptrdiff_t>(t.M) * t.first);
        placement.place(column, t.M, 1, rng);
        std::copy(column.begin(), column.end(), target.begin() + static_cast<std::ptrdiff_t>(t.M) * (t.first - 1));
      } else {
        placement.place(target, t.M, t.N, rng);
      }
      SCOPED_TRACE(std::string(placement.name) + " in plane " + std::to_string(plane) + ", " + std::to_string(t.M) +
                   "x" + std::to_string(t.N) + " j=" + std::to_string(t.j) + " columns " + std::to_string(t.first) +
                   " ... " + std::to_string(t.last - 1));
      const std::vector<double> whole = reconstruct(planes[0], planes[1], planes[2], t.M, t.N, t.j);
      std::vector<double> want(whole.begin() + static_cast<std::ptrdiff_t>(t.M) * t.first,
                               whole.begin() + static_cast<std::ptrdiff_t>(t.M) * t.last);
      want.push_back(kSentinel);
      std::vector<double> got(want.size(), kSentinel);
      reconstruct2dColumns(got.data(), planes[0].data(), planes[1].data(), planes[2].data(), t.j, t.M, t.N, t.first,
                           t.last);
      ASSERT_TRUE(sameDoubles(got, want));
    }
  }
}

TEST(Reconstruct2d, SignedZerosGiveTheLiteralSigns) {
  std::mt19937_64 rng(29);
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double values[] = {0.0, -0.0, 0.0, -0.0, tiny, -tiny};
  std::uniform_int_distribution<int> pick(0, 5);
  for (const auto& [M, N] : {std::pair<int, int>{24, 25}, {50, 31}, {7, 40}})
    for (int j = 0; j <= 4; ++j)
      for (int draw = 0; draw < 4; ++draw) {
        std::vector<double> planes[3];
        for (std::vector<double>& plane : planes) {
          plane.resize(static_cast<std::size_t>(M) * N);
          // Draws 0 and 1 are zeros only, of one sign or of both.
          for (double& v : plane) v = draw == 0 ? -0.0 : values[pick(rng) % (draw == 1 ? 2 : 6)];
        }
        SCOPED_TRACE("M=" + std::to_string(M) + " N=" + std::to_string(N) + " j=" + std::to_string(j) + " draw " +
                     std::to_string(draw));
        ASSERT_TRUE(sameDoubles(reconstruct(planes[0], planes[1], planes[2], M, N, j),
                                literalReconstruct(planes[0], planes[1], planes[2], M, N, j)));
      }
}

// One non-finite element in a plane too large for the literal step at this
// scale: the output equals the literal sums at the elements of the row and
// of the column through it, and at elements beyond its reach.
TEST(Reconstruct2d, OneNonFiniteElementInALargePlane) {
  const int M = 260, N = 300, j = 5;
  std::mt19937_64 rng(43);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int plane, r0, c0;
    double value;
  } cases[] = {{0, 130, 150, std::numeric_limits<double>::quiet_NaN()}, {1, 257, 3, inf}, {2, 1, 298, -inf}};
  // Frames along the rows and along the columns, in the order LOWPASS,
  // HOR_DETAIL, VER_DETAIL.
  const double* alongRows[3] = {filterH7, filterK7, filterL7};
  const double* alongColumns[3] = {filterH7, filterL7, filterK7};
  for (const Case& k : cases) {
    std::vector<double> planes[3];
    for (auto& p : planes) p = awkwardSignal(rng, M * N, 0);
    planes[k.plane][k.r0 + static_cast<std::size_t>(k.c0) * M] = k.value;
    const std::vector<double> out = reconstruct(planes[0], planes[1], planes[2], M, N, j);
    // Element (r, c) of one plane filtered along its rows, then its columns.
    auto filtered = [&](int p, int r, int c) {
      std::vector<double> column(M), row(N);
      for (int i = 0; i < M; ++i) {
        for (int t = 0; t < N; ++t) row[t] = planes[p][i + static_cast<std::size_t>(t) * M];
        column[i] = oracleAtrousSample(row.data(), alongRows[p], c, j, N, kSlots7);
      }
      return oracleAtrousSample(column.data(), alongColumns[p], r, j, M, kSlots7);
    };
    std::vector<std::pair<int, int>> elements;
    for (int c = 0; c < N; c += 7) elements.push_back({k.r0, c});
    for (int r = 0; r < M; r += 7) elements.push_back({r, k.c0});
    elements.push_back({(k.r0 + M / 2) % M, (k.c0 + N / 2) % N});
    for (const auto& [r, c] : elements) {
      const double want = (filtered(1, r, c) + filtered(0, r, c)) + filtered(2, r, c);
      ASSERT_TRUE(sameDouble(out[r + static_cast<std::size_t>(c) * M], want))
          << "plane " << k.plane << " at " << r << "," << c << ": "
          << describe(out[r + static_cast<std::size_t>(c) * M]) << ", want " << describe(want);
    }
  }
}

// The forward step undone away from the borders, to the precision of the
// 0.054685 slots.
TEST(Reconstruct2d, UndoesTheForwardStepInsideTheRegion) {
  std::mt19937_64 rng(23);
  for (int j = 0; j <= 3; ++j) {
    const int d = 1 << j, M = 3 * d + 11 + 2 * d, N = 6 * d + 5;
    std::vector<double> X(static_cast<std::size_t>(M) * N);
    for (double& v : X) v = std::uniform_real_distribution<double>(-50.0, 50.0)(rng);
    std::vector<double> L(X.size()), H(X.size()), V(X.size());
    decompose2d(X.data(), L.data(), H.data(), V.data(), j, M, N);
    const std::vector<double> out = reconstruct(L, H, V, M, N, j);
    const double bound = 4e-5 * std::abs(*std::max_element(
                                    X.begin(), X.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }));
    for (int r = 3 * d; r < M - 2 * d; ++r)
      for (int c = 3 * d; c < N - 2 * d; ++c)
        ASSERT_LE(std::abs(out[r + c * M] - X[r + c * M]), bound) << "j=" << j << " at " << r << "," << c;
  }
}

}  // namespace
