// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "exact/reconstruct_exact.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/bits.h"
#include "tests/samples.h"
#include "tiles/exact_tile.h"
#include "tiles/tile_cascade.h"

namespace {

using Matrix = std::vector<double>;  // column-major

struct Cascade {
  Matrix lowpass;
  std::vector<Matrix> hor, ver, lowpasses;
};

// The whole-matrix cascade, one step per scale, as dycascade2 chains them.
Cascade wholeForward(const Matrix& X, int M, int N, int J) {
  Cascade c;
  c.lowpass = X;
  for (int j = 0; j < J; ++j) {
    Matrix L(X.size()), H(X.size()), V(X.size());
    decompose2d(c.lowpass.data(), L.data(), H.data(), V.data(), j, M, N);
    c.lowpass = L;
    c.hor.push_back(H);
    c.ver.push_back(V);
    c.lowpasses.push_back(L);
  }
  return c;
}

// The published inverse cascade (the chain of reconstruct2d), or the exact
// one (the chain of reconstructExact2d).
Matrix wholeInverse(const Cascade& c, int M, int N, bool exact = false) {
  Matrix out = c.lowpass;
  for (int j = static_cast<int>(c.hor.size()) - 1; j >= 0; --j) {
    Matrix next(out.size());
    if (exact)
      reconstructExact2d(next.data(), out.data(), c.hor[j].data(), c.ver[j].data(), j, M, N);
    else
      reconstruct2d(next.data(), out.data(), c.hor[j].data(), c.ver[j].data(), j, M, N);
    out = next;
  }
  return out;
}

// Rows r0 .. r1-1, columns c0 .. c1-1 of a column-major M-row matrix.
Matrix part(const Matrix& A, int M, AxisRange rows, AxisRange columns) {
  Matrix p;
  for (std::int64_t c = columns.first; c < columns.last; ++c)
    for (std::int64_t r = rows.first; r < rows.last; ++r) p.push_back(A[r + c * M]);
  return p;
}

struct TileCase {
  int M, N, J, TM, TN, nonFinitePercent;
};

std::string describeCase(const TileCase& t, std::int64_t r0, std::int64_t c0) {
  return std::to_string(t.M) + "x" + std::to_string(t.N) + " J=" + std::to_string(t.J) + " tiles " +
         std::to_string(t.TM) + "x" + std::to_string(t.TN) + ", tile at (" + std::to_string(r0) + ", " +
         std::to_string(c0) + ")";
}

// Sizes, scale counts and tiles: tiles smaller than the halo 2 * (2^J - 1),
// tiles that do not divide the size, single rows and columns, and scales
// whose mirror continues periodically over the matrix.
const TileCase kCases[] = {
    {37, 53, 3, 8, 8, 0},  {64, 64, 4, 16, 16, 0}, {40, 33, 5, 13, 7, 0},   {1, 50, 3, 1, 9, 0},
    {50, 1, 4, 7, 1, 0},   {5, 6, 6, 2, 3, 0},     {31, 29, 1, 1, 1, 0},    {100, 90, 2, 100, 90, 0},
    {70, 80, 3, 9, 11, 3}, {29, 41, 4, 5, 6, 5},   {3, 200, 5, 2, 17, 0},   {150, 140, 2, 40, 40, 0},
    {17, 19, 0, 4, 5, 0},  {9, 12, 9, 4, 4, 2},    {130, 20, 6, 30, 20, 0}, {2, 2, 3, 1, 1, 0},
};

// The data a tile needs, copied into a block of its own, so that reading
// anything outside that window shows up as a difference.
struct DataBlock {
  Matrix data;
  TileGeometry geometry;
};

DataBlock dataFor(const Matrix& A, int M, int N, AxisRange rows, AxisRange columns, const TileWindow& w) {
  DataBlock d;
  d.geometry.imageRows = M;
  d.geometry.imageColumns = N;
  d.geometry.tileRows = rows;
  d.geometry.tileColumns = columns;
  d.geometry.dataRows = w.rows.window[0];
  d.geometry.dataColumns = w.columns.window[0];
  d.geometry.dataLeading = w.rows.window[0].length();
  d.data = part(A, M, w.rows.window[0], w.columns.window[0]);
  return d;
}

Matrix randomMatrix(const TileCase& t, unsigned seed) {
  std::mt19937_64 rng(seed);
  Matrix X(static_cast<std::size_t>(t.M) * t.N);
  std::uniform_real_distribution<double> uniform(-100.0, 100.0);
  for (double& v : X) v = t.nonFinitePercent ? awkwardSample(rng, t.nonFinitePercent) : uniform(rng);
  return X;
}

// The forward tile (rows x columns of an M x N matrix X, J scales) from the
// data of its own window, against the whole cascade.
void checkForwardTile(const Matrix& X, const Cascade& whole, int M, int N, int J, AxisRange rows, AxisRange columns,
                      const std::string& where) {
  const DataBlock d = dataFor(X, M, N, rows, columns, forwardWindow(M, N, rows, columns, J));
  const std::size_t page = static_cast<std::size_t>(rows.length() * columns.length());
  Matrix L(page, -1.0), H(page * J, -1.0), V(page * J, -1.0), LS(page * J, -1.0);
  forwardTile(d.data.data(), d.geometry, J, L.data(), H.data(), V.data(), LS.data());
  ASSERT_TRUE(sameDoubles(L, part(whole.lowpass, M, rows, columns))) << where << ", LOWPASS";
  for (int j = 0; j < J; ++j) {
    const auto pageOf = [&](const Matrix& m) { return Matrix(m.begin() + j * page, m.begin() + (j + 1) * page); };
    ASSERT_TRUE(sameDoubles(pageOf(H), part(whole.hor[j], M, rows, columns))) << where << ", HOR_DETAIL " << j;
    ASSERT_TRUE(sameDoubles(pageOf(V), part(whole.ver[j], M, rows, columns))) << where << ", VER_DETAIL " << j;
    ASSERT_TRUE(sameDoubles(pageOf(LS), part(whole.lowpasses[j], M, rows, columns))) << where << ", LOWPASSES " << j;
  }
}

TEST(TileCascade, ForwardTilesEqualTheWholeCascade) {
  unsigned seed = 1;
  for (const TileCase& t : kCases) {
    const Matrix X = randomMatrix(t, seed++);
    const Cascade whole = wholeForward(X, t.M, t.N, t.J);
    for (int r0 = 0; r0 < t.M; r0 += t.TM)
      for (int c0 = 0; c0 < t.N; c0 += t.TN) {
        const AxisRange rows{r0, std::min(t.M, r0 + t.TM)}, columns{c0, std::min(t.N, c0 + t.TN)};
        checkForwardTile(X, whole, t.M, t.N, t.J, rows, columns, describeCase(t, r0, c0));
        if (HasFatalFailure()) return;
      }
  }
}

// The inverse tile (the published inverse, or the exact one) from the data
// of its own window, against the whole inverse cascade of the planes.
void checkInverseTile(const Cascade& planes, const Matrix& whole, int M, int N, int J, AxisRange rows,
                      AxisRange columns, bool exact, const std::string& where) {
  const TileWindow w = exact ? exactInverseWindow(M, N, rows, columns, J) : inverseWindow(M, N, rows, columns, J);
  const DataBlock low = dataFor(planes.lowpass, M, N, rows, columns, w);
  Matrix horBlock, verBlock;
  for (int j = 0; j < J; ++j) {
    const Matrix h = part(planes.hor[j], M, w.rows.window[0], w.columns.window[0]);
    const Matrix v = part(planes.ver[j], M, w.rows.window[0], w.columns.window[0]);
    horBlock.insert(horBlock.end(), h.begin(), h.end());
    verBlock.insert(verBlock.end(), v.begin(), v.end());
  }
  Matrix out(static_cast<std::size_t>(rows.length() * columns.length()), -1.0);
  const std::int64_t pageStride = static_cast<std::int64_t>(low.data.size());
  if (exact)
    exactInverseTile(low.data.data(), horBlock.data(), verBlock.data(), pageStride, low.geometry, J, out.data());
  else
    inverseTile(low.data.data(), horBlock.data(), verBlock.data(), pageStride, low.geometry, J, out.data());
  ASSERT_TRUE(sameDoubles(out, part(whole, M, rows, columns))) << where;
}

// Every tile of each case's grid from its own window, against the whole
// inverse cascade: the published one, or the exact one.
void checkInverseTiles(const TileCase* cases, std::size_t caseCount, bool exact, unsigned seed) {
  for (std::size_t k = 0; k < caseCount; ++k) {
    const TileCase& t = cases[k];
    // Planes of a forward cascade, then disturbed, as a user's processing would.
    Cascade planes = wholeForward(randomMatrix(t, seed++), t.M, t.N, t.J);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (auto& page : planes.hor)
      for (double& v : page) v += noise(rng);
    const Matrix whole = wholeInverse(planes, t.M, t.N, exact);
    for (int r0 = 0; r0 < t.M; r0 += t.TM)
      for (int c0 = 0; c0 < t.N; c0 += t.TN) {
        const AxisRange rows{r0, std::min(t.M, r0 + t.TM)}, columns{c0, std::min(t.N, c0 + t.TN)};
        checkInverseTile(planes, whole, t.M, t.N, t.J, rows, columns, exact, describeCase(t, r0, c0));
        if (::testing::Test::HasFatalFailure()) return;
      }
  }
}

TEST(TileCascade, InverseTilesEqualTheWholeCascade) { checkInverseTiles(kCases, std::size(kCases), false, 100); }

// One infinite or NaN element in an otherwise finite matrix, at each
// position of the halo around a tile along the tile's middle row and middle
// column, out to one past the first window: every plane of the tile, as the
// whole cascade has it. An element off the taps of every frame but within a
// frame's span reaches the tile only through the NaN that core puts back.
// Windows of 256 rows and more are checked column by column, shorter ones
// whole: a tall tile has both.
struct HaloCase {
  const char* name;
  int M, N, J;
  AxisRange rows, columns;
};

void PrintTo(const HaloCase& c, std::ostream* os) { *os << c.name; }

class TileHalo : public ::testing::TestWithParam<HaloCase> {};

TEST_P(TileHalo, NonFiniteElementReachesTheTileAsInTheWholeCascade) {
  const int M = GetParam().M, N = GetParam().N, J = GetParam().J;
  const AxisRange rows = GetParam().rows, columns = GetParam().columns;
  const double nonFinite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  const TileCase finite{M, N, J, 0, 0, 0};
  const Matrix X = randomMatrix(finite, 7);
  const Cascade planes = wholeForward(X, M, N, J);
  // The inverse windows are the wider: positions up to one past them.
  const TileWindow w = inverseWindow(M, N, rows, columns, J);
  std::vector<std::pair<int, int>> halo;
  const int middleRow = static_cast<int>((rows.first + rows.last) / 2);
  const int middleColumn = static_cast<int>((columns.first + columns.last) / 2);
  for (std::int64_t c = w.columns.window[0].first - 1; c <= w.columns.window[0].last; ++c)
    if (c < columns.first || c >= columns.last) halo.push_back({middleRow, static_cast<int>(c)});
  for (std::int64_t r = w.rows.window[0].first - 1; r <= w.rows.window[0].last; ++r)
    if (r < rows.first || r >= rows.last) halo.push_back({static_cast<int>(r), middleColumn});
  int reachedForward = 0, reachedInverse = 0;
  for (std::size_t k = 0; k < halo.size(); ++k) {
    const auto [r, c] = halo[k];
    const double value = nonFinite[k % 3];
    const std::string where =
        "element " + describe(value) + " at (" + std::to_string(r) + ", " + std::to_string(c) + ")";
    Matrix Xk = X;
    Xk[r + c * M] = value;
    const Cascade whole = wholeForward(Xk, M, N, J);
    checkForwardTile(Xk, whole, M, N, J, rows, columns, "forward, " + where);
    ASSERT_FALSE(HasFatalFailure());
    reachedForward += !std::isfinite(whole.lowpass[middleRow + middleColumn * M]);
    // In one plane of one scale of the inverse's input, each in turn.
    Cascade planesK = planes;
    const int j = static_cast<int>(k / 3 % J);
    Matrix& plane = k % 3 == 0 ? planesK.lowpass : k % 3 == 1 ? planesK.hor[j] : planesK.ver[j];
    plane[r + c * M] = value;
    const Matrix inverse = wholeInverse(planesK, M, N);
    checkInverseTile(planesK, inverse, M, N, J, rows, columns, false,
                     "inverse, scale " + std::to_string(j) + ", " + where);
    ASSERT_FALSE(HasFatalFailure());
    reachedInverse += !std::isfinite(inverse[middleRow + middleColumn * M]);
  }
  // The halo is wide enough that some of the elements reach the tile's middle.
  EXPECT_GT(reachedForward, 0);
  EXPECT_GT(reachedInverse, 0);
}

INSTANTIATE_TEST_SUITE_P(TileCascade, TileHalo,
                         ::testing::Values(HaloCase{"ShortWindows", 90, 84, 3, {40, 47}, {38, 46}},
                                           HaloCase{"TallWindows", 330, 84, 3, {30, 300}, {38, 46}}),
                         [](const ::testing::TestParamInfo<HaloCase>& info) { return std::string(info.param.name); });

// The exact inverse is served from windows where every scale's one-sided
// band fits in the matrix (3 * 2^(J-1) <= min(M, N)); the cases add sizes
// and scale counts just inside and just outside that bound, and tiles that
// end at the last row or column, where the planes continue about a centre
// half a tap spacing past the end.
const TileCase kExactCases[] = {
    {96, 96, 5, 10, 10, 0},  {95, 200, 6, 33, 17, 0}, {96, 97, 6, 7, 50, 0}, {48, 49, 5, 1, 48, 0},
    {47, 300, 5, 47, 9, 0},  {120, 90, 4, 30, 1, 4},  {12, 12, 3, 5, 5, 0},  {12, 12, 2, 1, 1, 0},
    {200, 66, 5, 64, 64, 2}, {6, 300, 2, 6, 77, 0},
};

TEST(TileCascade, ExactInverseTilesEqualTheWholeCascade) {
  checkInverseTiles(kCases, std::size(kCases), true, 300);
  checkInverseTiles(kExactCases, std::size(kExactCases), true, 400);
}

// The exact inverse reads 3 * 2^j either side at scale j, as the published
// one does: its windows are those of the published inverse. Past the last
// sample the planes come back from up to 4 * 2^j before it, which the finer
// scales' reach already covers. Where the coarsest scale's band does not
// fit, every window is the whole matrix.
TEST(TileCascade, ExactWindowsWidenByEachScalesReach) {
  const AxisRange tiles[][2] = {
      {{400, 450}, {100, 101}}, {{999, 1000}, {0, 1000}}, {{0, 1}, {990, 1000}}, {{500, 1000}, {3, 4}}};
  for (const auto& tile : tiles)
    for (int J = 0; J <= 8; ++J) {
      const TileWindow exact = exactInverseWindow(1000, 1000, tile[0], tile[1], J);
      const TileWindow published = inverseWindow(1000, 1000, tile[0], tile[1], J);
      for (int k = 0; k <= J; ++k) {
        const std::string where = "J=" + std::to_string(J) + " step " + std::to_string(k) + " tile rows from " +
                                  std::to_string(tile[0].first);
        EXPECT_EQ(exact.rows.window[k].first, published.rows.window[k].first) << where;
        EXPECT_EQ(exact.rows.window[k].last, published.rows.window[k].last) << where;
        EXPECT_EQ(exact.columns.window[k].first, published.columns.window[k].first) << where;
        EXPECT_EQ(exact.columns.window[k].last, published.columns.window[k].last) << where;
      }
    }
  const TileWindow interior = exactInverseWindow(1000, 1000, {400, 450}, {100, 101}, 3);
  EXPECT_EQ(interior.rows.window[0].first, 400 - 21);
  EXPECT_EQ(interior.rows.window[0].last, 450 + 21);
  EXPECT_TRUE(exactTilesAreLocal(12, 12, 3));
  EXPECT_FALSE(exactTilesAreLocal(11, 40, 3));
  EXPECT_FALSE(exactTilesAreLocal(1000, 1000, 10));
  const TileWindow whole = exactInverseWindow(11, 40, {0, 1}, {0, 1}, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(whole.rows.window[k].length(), 11);
    EXPECT_EQ(whole.columns.window[k].length(), 40);
  }
}

// The window grows by the reach of each scale and is clipped at the borders;
// clipped at both ends it is the whole axis.
TEST(TileCascade, WindowsWidenByEachScalesReach) {
  const AxisPlan interior = planAxis(1000, {400, 450}, forwardReach(3));
  ASSERT_EQ(interior.window.size(), 4u);
  EXPECT_EQ(interior.window[0].first, 400 - 14);
  EXPECT_EQ(interior.window[0].last, 450 + 14);
  EXPECT_EQ(interior.window[1].first, 400 - 12);
  EXPECT_EQ(interior.window[2].first, 400 - 8);
  EXPECT_EQ(interior.window[3].first, 400);
  const AxisPlan inverse = planAxis(1000, {400, 450}, inverseReach(3));
  EXPECT_EQ(inverse.window[0].first, 400 - 21);
  EXPECT_EQ(inverse.window[1].first, 400 - 9);
  EXPECT_EQ(inverse.window[2].last, 450 + 3);
  const AxisPlan border = planAxis(1000, {0, 10}, forwardReach(3));
  EXPECT_EQ(border.window[0].first, 0);
  EXPECT_EQ(border.window[0].last, 24);
  const AxisPlan short_ = planAxis(20, {8, 12}, forwardReach(4));
  EXPECT_EQ(short_.window[0].first, 0);
  EXPECT_EQ(short_.window[0].last, 20);
}

}  // namespace
