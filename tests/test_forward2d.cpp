// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/filters.h"
#include "forward2d/decompose2d.h"
#include "tests/bits.h"
#include "tests/oracle.h"
#include "tests/samples.h"

namespace {

struct Planes {
  std::vector<double> lowpass, hor, ver;
  int M, N;
  // The column is widened before the multiplication, so the offset c * M is not computed in int.
  double lowpassAt(int r, int c) const { return lowpass[r + static_cast<std::size_t>(c) * M]; }
  double horAt(int r, int c) const { return hor[r + static_cast<std::size_t>(c) * M]; }
  double verAt(int r, int c) const { return ver[r + static_cast<std::size_t>(c) * M]; }
};

// Fills the planes before a call. An element the step skips keeps this value and fails the
// comparison, while for empty matrices the same value has to survive.
constexpr double kSentinel = -12345.678;

// X given column-major; every element of the planes must be written.
Planes decompose(const std::vector<double>& X, int M, int N, int j) {
  const std::size_t size = static_cast<std::size_t>(M) * N;
  Planes p{std::vector<double>(size, kSentinel), std::vector<double>(size, kSentinel),
           std::vector<double>(size, kSentinel), M, N};
  // The copy is taken before the call so that a write through the input buffer shows up
  // afterwards.
  const std::vector<double> before = X;
  decompose2d(X.data(), p.lowpass.data(), p.hor.data(), p.ver.data(), j, M, N);
  EXPECT_TRUE(sameDoubles(X, before)) << "input changed";
  return p;
}

// The literal step on the same matrix.
Planes literalDecompose(const std::vector<double>& X, int M, int N, int j) {
  // The reference takes the matrix row by row, whereas its output planes are column-major like
  // those of decompose2d.
  TestRows rows = TestRows::fromColumnMajor(X, M, N);
  const std::size_t size = static_cast<std::size_t>(M) * N;
  Planes p{std::vector<double>(size), std::vector<double>(size), std::vector<double>(size), M, N};
  oracleDecompose2d(rows.rows(), p.lowpass.data(), p.hor.data(), p.ver.data(), j, M, N);
  return p;
}

// Row-major literal rows to column-major.
std::vector<double> columnMajor(const std::vector<std::vector<double>>& rows) {
  // The width is taken from the first row, so there must be at least one row and no row may be
  // shorter than the first.
  const int M = static_cast<int>(rows.size()), N = static_cast<int>(rows[0].size());
  std::vector<double> a(static_cast<std::size_t>(M) * N);
  for (int r = 0; r < M; ++r)
    for (int c = 0; c < N; ++c) a[r + static_cast<std::size_t>(c) * M] = rows[r][c];
  return a;
}

TEST(Decompose2d, WorkedExampleOuterProduct) {
  const double x[] = {1, 2, 3, 4};
  std::vector<double> X(16);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) X[r + c * 4] = x[r] * x[c];
  // j = 0: separable products of the 1D results.
  const double h[] = {1.625, 2.5, 3.375, 3.75}, g[] = {2, 2, 2, 0};
  const Planes p0 = decompose(X, 4, 4, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The factors are short binary fractions, so their products are exact and plain equality
      // holds: at row 0, column 1 the value is 1.625 * 2.5 = 4.0625.
      EXPECT_EQ(p0.lowpassAt(r, c), h[r] * h[c]) << r << "," << c;
      EXPECT_EQ(p0.horAt(r, c), x[r] * g[c]) << r << "," << c;
      EXPECT_EQ(p0.verAt(r, c), g[r] * x[c]) << r << "," << c;
    }
  // j = 1, the largest scale four rows and columns allow.
  const Planes p1 = decompose(X, 4, 4, 1);
  // Products of the 1D lowpass 2.25, 2.75, 3, 3 at j = 1; the first row is 2.25 times that list.
  EXPECT_TRUE(sameDoubles(p1.lowpass, columnMajor({{5.0625, 6.1875, 6.75, 6.75},
                                                   {6.1875, 7.5625, 8.25, 8.25},
                                                   {6.75, 8.25, 9.0, 9.0},
                                                   {6.75, 8.25, 9.0, 9.0}})));
  // Row r is x[r] times the 1D detail 4, 4, 2, -2. The plane below is its transpose because X is
  // symmetric, so this example alone would not reveal a swap of both the axes and the storage
  // order.
  EXPECT_TRUE(sameDoubles(p1.hor, columnMajor({{4, 4, 2, -2}, {8, 8, 4, -4}, {12, 12, 6, -6}, {16, 16, 8, -8}})));
  EXPECT_TRUE(sameDoubles(p1.ver, columnMajor({{4, 8, 12, 16}, {4, 8, 12, 16}, {2, 4, 6, 8}, {-2, -4, -6, -8}})));
}

// A single 1 fixes which axis each detail plane runs along and where the
// smoothing frame sits.
TEST(Decompose2d, ImpulseFixesAxesAndAlignment) {
  for (int j = 0; j <= 2; ++j) {
    // The margins keep mirror images of the impulse away from every non-zero coefficient. Along
    // rows the images lie at -d-2 and 11d, while the outputs read from -d to 8d; along columns
    // they lie at -2d-1 and 8d+3, against reads from -d to 7d+1. Without this room the expected
    // values would need extra folded terms.
    const int d = 1 << j, M = 6 * d + 1, N = 5 * d + 2, r0 = d + 1, c0 = 2 * d;
    std::vector<double> X(static_cast<std::size_t>(M) * N, 0.0);
    X[r0 + c0 * M] = 1.0;
    const Planes p = decompose(X, M, N, j);
    // The offset is output position minus impulse position, so the weights appear reversed: an
    // output 2d before the impulse reads it through its farthest forward coefficient. For j = 1
    // and r0 = 3, rows 1 and 3 get 0.375 and row 5 gets 0.125.
    auto h = [d](int offset) {
      if (offset == -2 * d) return 0.125;
      if (offset == -d || offset == 0) return 0.375;
      if (offset == d) return 0.125;
      return 0.0;
    };
    for (int r = 0; r < M; ++r)
      for (int c = 0; c < N; ++c) {
        SCOPED_TRACE("j=" + std::to_string(j) + " r=" + std::to_string(r) + " c=" + std::to_string(c));
        const double hor = (r == r0 && c == c0 - d) ? 2.0 : (r == r0 && c == c0) ? -2.0 : 0.0;
        const double ver = (c == c0 && r == r0 - d) ? 2.0 : (r == r0 && c == c0) ? -2.0 : 0.0;
        EXPECT_TRUE(sameDouble(p.horAt(r, c), hor));
        EXPECT_TRUE(sameDouble(p.verAt(r, c), ver));
        EXPECT_TRUE(sameDouble(p.lowpassAt(r, c), h(r - r0) * h(c - c0)));
      }
  }
}

TEST(Decompose2d, ConstantAndOneDirectionalInputs) {
  const int M = 9, N = 12, j = 1;
  const Planes constant = decompose(std::vector<double>(M * N, 1.0), M, N, j);
  EXPECT_TRUE(sameDoubles(constant.lowpass, std::vector<double>(M * N, 1.0)));
  EXPECT_TRUE(sameDoubles(constant.hor, std::vector<double>(M * N, 0.0)));
  EXPECT_TRUE(sameDoubles(constant.ver, std::vector<double>(M * N, 0.0)));

  std::vector<double> alongRows(M * N), alongColumns(M * N);
  for (int r = 0; r < M; ++r)
    for (int c = 0; c < N; ++c) {
      alongRows[r + c * M] = c * c - 3.5 * c;  // every row the same
      alongColumns[r + c * M] = 0.25 * r * r;  // every column the same
    }
  const Planes rowsSame = decompose(alongRows, M, N, j);
  const Planes columnsSame = decompose(alongColumns, M, N, j);
  for (int r = 0; r < M; ++r)
    for (int c = 0; c < N; ++c) {
      // With identical rows nothing changes down a column, so the vertical detail vanishes even at
      // the mirrored edges, and the horizontal detail must not depend on the row.
      EXPECT_TRUE(sameDouble(rowsSame.verAt(r, c), 0.0));
      EXPECT_EQ(rowsSame.horAt(r, c), rowsSame.horAt(0, c));
      EXPECT_TRUE(sameDouble(columnsSame.horAt(r, c), 0.0));
      EXPECT_EQ(columnsSame.verAt(r, c), columnsSame.verAt(r, 0));
    }
}

// A matrix without rows or columns has no data to read (the host may give a
// null pointer) and no element to write: the planes stay as they were.
TEST(Decompose2d, EmptyMatrixWritesNothing) {
  for (auto [M, N] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    for (int j : {-1, 0, 2}) {
      // The buffers hold eight elements although none belongs to the matrix, so a stray write near
      // the start lands in valid memory and is seen as a lost sentinel.
      std::vector<double> lowpass(8, kSentinel), hor(8, kSentinel), ver(8, kSentinel);
      decompose2d(nullptr, lowpass.data(), hor.data(), ver.data(), j, M, N);
      const std::vector<double> untouched(8, kSentinel);
      EXPECT_TRUE(sameDoubles(lowpass, untouched)) << M << "x" << N << " j=" << j;
      EXPECT_TRUE(sameDoubles(hor, untouched)) << M << "x" << N << " j=" << j;
      EXPECT_TRUE(sameDoubles(ver, untouched)) << M << "x" << N << " j=" << j;
    }
  }
}

TEST(Decompose2d, NegativeScaleKeepsOnlyTheNaNs) {
  const double inf = std::numeric_limits<double>::infinity();
  // In column-major order the infinity at index 2 is row 0, column 1 and the NaN at index 5 is row
  // 1, column 2. Both become NaN in all three planes, at their own element only: a negative scale
  // spreads nothing to neighbours. Finite elements, -0.0 included, become 0.0.
  const Planes p = decompose({-1.0, 2.0, inf, -0.0, 5.0, std::nan("")}, 2, 3, -1);
  const std::vector<double> want = {0.0, 0.0, NAN, 0.0, 0.0, NAN};
  EXPECT_TRUE(sameDoubles(p.lowpass, want));
  EXPECT_TRUE(sameDoubles(p.hor, want));
  EXPECT_TRUE(sameDoubles(p.ver, want));
}

// Every placement of infinite and NaN elements, at scales within the length
// limit and beyond it, against the literal step.
TEST(Decompose2d, MatchesTheLiteralStep) {
  std::mt19937_64 rng(5);
  struct Size {
    int M, N;
  } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {4, 4}, {7, 16}, {16, 7}, {33, 20}, {64, 65}};
  for (const Size& s : sizes) {
    // The sample distance is 2^j, so scale 7 steps 128 elements, past the longest side of 65.
    // Scale 12 steps 4096, which on a side of 9 crosses 227 mirror periods of 18.
    std::vector<int> scales = {-2, -1, 0, 1, 2, 3, 5, 7};
    if (s.M * s.N <= 64) scales.push_back(12);  // many periods of the mirror
    for (int j : scales) {
      for (const NonFinitePlacement& placement : nonFinitePlacements()) {
        // The signal is drawn with no non-finite elements, so the only ones present are those the
        // placement puts in.
        std::vector<double> X = awkwardSignal(rng, s.M * s.N, 0);
        placement.place(X, s.M, s.N, rng);
        SCOPED_TRACE(std::string(placement.name) + " M=" + std::to_string(s.M) + " N=" + std::to_string(s.N) +
                     " j=" + std::to_string(j));
        const Planes want = literalDecompose(X, s.M, s.N, j);
        const Planes got = decompose(X, s.M, s.N, j);
        ASSERT_TRUE(sameDoubles(got.lowpass, want.lowpass)) << "LOWPASS";
        ASSERT_TRUE(sameDoubles(got.hor, want.hor)) << "HOR_DETAIL";
        ASSERT_TRUE(sameDoubles(got.ver, want.ver)) << "VER_DETAIL";
      }
    }
  }
}

// The detail planes formed in a range of columns alone: those columns of
// decompose2d's planes, LOWPASS whole, and nothing written past the range;
// ranges at either border, inside, empty and whole, with every placement of
// infinite and NaN elements.
TEST(Decompose2d, DetailColumnsAreThoseOfTheWholeStep) {
  std::mt19937_64 rng(9);
  const struct {
    int M, N, j, first, last;
  } cases[] = {{9, 30, 0, 0, 7}, {9, 30, 2, 11, 19}, {16, 40, 3, 33, 40}, {5, 12, 5, 4, 5},
               {8, 20, 1, 6, 6}, {7, 16, 2, 0, 16},  {1, 25, 1, 3, 20},   {30, 3, 4, 1, 2}};
  for (const auto& t : cases)
    for (const NonFinitePlacement& placement : nonFinitePlacements()) {
      std::vector<double> X = awkwardSignal(rng, t.M * t.N, 0);
      placement.place(X, t.M, t.N, rng);
      SCOPED_TRACE(std::string(placement.name) + " " + std::to_string(t.M) + "x" + std::to_string(t.N) + " j=" +
                   std::to_string(t.j) + " columns " + std::to_string(t.first) + " ... " + std::to_string(t.last - 1));
      const Planes whole = decompose(X, t.M, t.N, t.j);
      const std::size_t size = static_cast<std::size_t>(t.M) * t.N;
      const std::size_t kept = static_cast<std::size_t>(t.M) * (t.last - t.first);
      std::vector<double> L(size, kSentinel), H(kept + 1, kSentinel), V(kept + 1, kSentinel);
      decompose2dDetailColumns(X.data(), L.data(), H.data(), V.data(), t.j, t.M, t.N, t.first, t.last);
      const auto columnsOf = [&](const std::vector<double>& plane) {
        std::vector<double> part(plane.begin() + static_cast<std::ptrdiff_t>(t.M) * t.first,
                                 plane.begin() + static_cast<std::ptrdiff_t>(t.M) * t.last);
        part.push_back(kSentinel);
        return part;
      };
      ASSERT_TRUE(sameDoubles(L, whole.lowpass)) << "LOWPASS";
      ASSERT_TRUE(sameDoubles(H, columnsOf(whole.hor))) << "HOR_DETAIL";
      ASSERT_TRUE(sameDoubles(V, columnsOf(whole.ver))) << "VER_DETAIL";
    }
}

// One non-finite element in a matrix too large for the literal step at this
// scale: the planes equal the literal sums at sampled elements, inside the
// reach of the element and beyond it.
TEST(Decompose2d, OneNonFiniteElementInALargeMatrix) {
  const int M = 300, N = 260, j = 6;
  std::mt19937_64 rng(41);
  // The first position is well inside; the second lies near a corner, where mirrored reads also
  // meet the element.
  for (const auto& [r0, c0] : {std::pair{150, 130}, std::pair{2, 257}}) {
    std::vector<double> X = awkwardSignal(rng, M * N, 0);
    X[r0 + static_cast<std::size_t>(c0) * M] = std::numeric_limits<double>::quiet_NaN();
    const Planes got = decompose(X, M, N, j);
    // The row and the column through the element, literally.
    std::vector<double> row(N), column(M);
    for (int c = 0; c < N; ++c) row[c] = X[r0 + static_cast<std::size_t>(c) * M];
    for (int r = 0; r < M; ++r) column[r] = X[r + static_cast<std::size_t>(c0) * M];
    for (int c = 0; c < N; ++c) {
      SCOPED_TRACE("r0=" + std::to_string(r0) + " c=" + std::to_string(c));
      ASSERT_TRUE(sameDouble(got.horAt(r0, c), oracleAtrousSample(row.data(), filterG5, c, j, N, kSlots5)));
    }
    for (int r = 0; r < M; ++r) {
      SCOPED_TRACE("c0=" + std::to_string(c0) + " r=" + std::to_string(r));
      ASSERT_TRUE(sameDouble(got.verAt(r, c0), oracleAtrousSample(column.data(), filterG5, r, j, M, kSlots5)));
    }
    // LOWPASS along the column c of the row-smoothed matrix, literally too.
    for (int c : {0, c0 - 64, c0 - 1, c0, c0 + 128, N - 1}) {
      if (c < 0 || c >= N) continue;
      // Smooths each row at the single column c, then filters the resulting column. This gives the
      // two-pass result without building the whole row-smoothed matrix, and keeps the rows-first
      // order on which the rounding depends.
      std::vector<double> smoothedColumn(M);
      for (int r = 0; r < M; ++r) {
        std::vector<double> thisRow(N);
        for (int k = 0; k < N; ++k) thisRow[k] = X[r + static_cast<std::size_t>(k) * M];
        smoothedColumn[r] = oracleAtrousSample(thisRow.data(), filterH5, c, j, N, kSlots5);
      }
      for (int r = 0; r < M; ++r) {
        SCOPED_TRACE("LOWPASS c=" + std::to_string(c) + " r=" + std::to_string(r));
        ASSERT_TRUE(
            sameDouble(got.lowpassAt(r, c), oracleAtrousSample(smoothedColumn.data(), filterH5, r, j, M, kSlots5)));
      }
    }
  }
}

}  // namespace
