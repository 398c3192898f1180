#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/filters.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/bits.h"
#include "tests/oracle.h"
#include "tests/samples.h"

namespace {

struct Inverse {
  std::vector<double> out;
  TestRows lowpass, hor, ver;  // as the step left them
};

// Planes given column-major.
Inverse reconstruct(const std::vector<double>& L, const std::vector<double>& H, const std::vector<double>& V, int M,
                    int N, int j) {
  Inverse inv{std::vector<double>(static_cast<std::size_t>(M) * N, -1.0), TestRows::fromColumnMajor(L, M, N),
              TestRows::fromColumnMajor(H, M, N), TestRows::fromColumnMajor(V, M, N)};
  reconstruct2d(inv.out.data(), inv.lowpass.rows(), inv.hor.rows(), inv.ver.rows(), j, M, N);
  return inv;
}

TEST(Reconstruct2d, WorkedExampleThreeByThree) {
  const std::vector<double> L = {1, 4, 7, 2, 5, 8, 3, 6, 9}, zero(9, 0.0);
  const Inverse inv = reconstruct(L, zero, zero, 3, 3, 0);
  EXPECT_TRUE(sameDoubles(inv.out, {2.0, 3.125, 5.375, 2.375, 3.5, 5.75, 3.125, 4.25, 6.5}));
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
      const Inverse inv = reconstruct(planes[2], planes[0], planes[1], M, N, j);
      std::vector<double> want(static_cast<std::size_t>(M) * N, 0.0);
      for (int u = 0; u < 7; ++u)
        for (int t = 0; t < 7; ++t)
          want[(r0 + (u - 3) * d) + (c0 + (t - 3) * d) * M] = cases[which].alongColumns[u] * cases[which].alongRows[t];
      SCOPED_TRACE(std::string(cases[which].plane) + " j=" + std::to_string(j));
      EXPECT_TRUE(sameDoubles(inv.out, want));
      // The plane's row table holds the same pattern; the others stay zero.
      const TestRows* tables[3] = {&inv.hor, &inv.ver, &inv.lowpass};
      for (int other = 0; other < 3; ++other)
        for (int r = 0; r < M; ++r)
          for (int c = 0; c < N; ++c)
            ASSERT_TRUE(sameDouble(tables[other]->data[r][c], other == which ? want[r + c * M] : 0.0))
                << "table " << other << " at " << r << "," << c;
    }
  }
}

TEST(Reconstruct2d, ConstantLowpassAndZeroDetailsGiveOnesEverywhere) {
  const int M = 13, N = 12;
  const std::vector<double> zero(M * N, 0.0);
  for (int j = 0; j <= 2; ++j)
    EXPECT_TRUE(sameDoubles(reconstruct(std::vector<double>(M * N, 1.0), zero, zero, M, N, j).out,
                            std::vector<double>(M * N, 1.0)));
  EXPECT_TRUE(sameDoubles(reconstruct(zero, zero, zero, M, N, 1).out, zero));
}

TEST(Reconstruct2d, NegativeScaleScalesTheDetailsTwice) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> L = {1.0, -7.0, inf, 2.0}, H = {1.0, 2.0, 3.0, -4.0}, V = {8.0, 0.5, 0.0, 4.0};
  const Inverse inv = reconstruct(L, H, V, 2, 2, -1);
  std::vector<double> want(4);
  for (int i = 0; i < 4; ++i) want[i] = (H[i] * 0.0078125 * 0.0078125) + (V[i] * 0.0078125 * 0.0078125);
  want[2] = NAN;
  EXPECT_TRUE(sameDoubles(inv.out, want));
}

TEST(Reconstruct2d, EmptyPlanesWriteNothing) {
  for (auto [M, N] : {std::pair{0, 4}, std::pair{4, 0}}) {
    const Inverse inv = reconstruct({}, {}, {}, M, N, 1);
    EXPECT_TRUE(inv.out.empty());
  }
}

TEST(Reconstruct2d, MatchesTheLiteralStep) {
  std::mt19937_64 rng(17);
  struct Size {
    int M, N;
  } sizes[] = {{1, 1}, {1, 8}, {8, 1}, {3, 3}, {5, 12}, {12, 5}, {24, 25}, {50, 31}};
  for (const Size& s : sizes) {
    for (int j = -1; j <= 4; ++j) {
      for (int nonFinitePercent : {0, 3}) {
        std::vector<double> planes[3];
        for (auto& p : planes) p = awkwardSignal(rng, s.M * s.N, nonFinitePercent);
        TestRows L = TestRows::fromColumnMajor(planes[0], s.M, s.N), H = TestRows::fromColumnMajor(planes[1], s.M, s.N),
                 V = TestRows::fromColumnMajor(planes[2], s.M, s.N);
        std::vector<double> want(planes[0].size());
        oracleReconstruct2d(want.data(), L.rows(), H.rows(), V.rows(), j, s.M, s.N);
        const Inverse inv = reconstruct(planes[0], planes[1], planes[2], s.M, s.N, j);
        SCOPED_TRACE("M=" + std::to_string(s.M) + " N=" + std::to_string(s.N) + " j=" + std::to_string(j));
        ASSERT_TRUE(sameDoubles(inv.out, want));
        for (int r = 0; r < s.M; ++r) ASSERT_TRUE(sameDoubles(inv.lowpass.data[r], L.data[r]));
        // The same output from the planes in the host's column-major layout.
        std::vector<double> fromColumns(want.size(), -1.0);
        reconstruct2dColumnMajor(fromColumns.data(), planes[0].data(), planes[1].data(), planes[2].data(), j, s.M, s.N);
        ASSERT_TRUE(sameDoubles(fromColumns, want));
      }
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
    TestRows rows = TestRows::fromColumnMajor(X, M, N);
    std::vector<double> L(X.size()), H(X.size()), V(X.size());
    decompose2d(rows.rows(), L.data(), H.data(), V.data(), j, M, N);
    const Inverse inv = reconstruct(L, H, V, M, N, j);
    const double bound = 4e-5 * std::abs(*std::max_element(
                                    X.begin(), X.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }));
    for (int r = 3 * d; r < M - 2 * d; ++r)
      for (int c = 3 * d; c < N - 2 * d; ++c)
        ASSERT_LE(std::abs(inv.out[r + c * M] - X[r + c * M]), bound) << "j=" << j << " at " << r << "," << c;
  }
}

}  // namespace
