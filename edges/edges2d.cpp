// SPDX-License-Identifier: BSD-3-Clause
#include "edges/edges2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/parallel.h"
#include "forward2d/decompose2d.h"

namespace {

using Index = std::ptrdiff_t;

int clampIndex(Index i, int n) { return static_cast<int>(i < 0 ? 0 : (i >= n ? n - 1 : i)); }

// body(c0, c1) over ranges of the columns 0 ... N - 1 of a plane of M rows,
// on the threads that take them; each pixel is formed by its column's range
// alone, as the serial loop forms it.
template <class Body>
void forColumns(int M, int N, Body&& body) {
  parallelFor(static_cast<std::size_t>(std::max(N, 0)), grainFor(static_cast<std::size_t>(std::max(M, 1))),
              [&](std::size_t begin, std::size_t end) { body(static_cast<int>(begin), static_cast<int>(end)); });
}

// The pixels p of the columns c0 ... c1 - 1 of an M-row plane.
inline Index firstPixel(int c0, int M) { return static_cast<Index>(c0) * M; }

// out(r, c) = P(r + pad - rowShift, c + pad - colShift), indices held inside
// the padded plane; a half sample is the mean of the sample at the whole
// offset and the one before it, 0.5 * (a + b), along the rows first and then
// along the columns of those means.
void alignOne(const double* P, double* out, double rowShift, double colShift, int paddedM, int paddedN, int pad) {
  const int wr = static_cast<int>(std::floor(rowShift)), wc = static_cast<int>(std::floor(colShift));
  const bool halfRow = rowShift > wr, halfCol = colShift > wc;
  const int M = paddedM - pad, N = paddedN - pad;
  forColumns(M, N, [&](int c0, int c1) {
    for (int c = c0; c < c1; ++c) {
      const double* colA = P + static_cast<Index>(clampIndex(c + pad - wc, paddedN)) * paddedM;
      const double* colB = P + static_cast<Index>(clampIndex(c + pad - wc - 1, paddedN)) * paddedM;
      double* o = out + static_cast<Index>(c) * M;
      for (int r = 0; r < M; ++r) {
        const int ra = clampIndex(r + pad - wr, paddedM), rb = clampIndex(r + pad - wr - 1, paddedM);
        const double qa = halfRow ? 0.5 * (colA[ra] + colA[rb]) : colA[ra];
        if (halfCol) {
          const double qb = halfRow ? 0.5 * (colB[ra] + colB[rb]) : colB[ra];
          o[r] = 0.5 * (qa + qb);
        } else {
          o[r] = qa;
        }
      }
    }
  });
}

// P sampled at the 1-based point (r, c), clamped to the plane, as the M-file
// forms it: (1 - fr) ((1 - fc) P00 + fc P01) + fr ((1 - fc) P10 + fc P11).
inline __attribute__((always_inline)) double sampleBilinear(const double* P, double r, double c, int M, int N) {
  // Octave's max and min pass NaN over: a NaN point (a gradient of
  // infinite length) samples the first pixel
  r = std::isnan(r) ? 1.0 : std::min(std::max(r, 1.0), static_cast<double>(M));
  c = std::isnan(c) ? 1.0 : std::min(std::max(c, 1.0), static_cast<double>(N));
  const double r0 = M == 1 ? 1.0 : std::min(std::floor(r), static_cast<double>(M - 1));
  const double c0 = N == 1 ? 1.0 : std::min(std::floor(c), static_cast<double>(N - 1));
  const double fr = r - r0, fc = c - c0;
  const double r1 = std::min(r0 + 1.0, static_cast<double>(M));
  const double c1 = std::min(c0 + 1.0, static_cast<double>(N));
  auto at = [&](double rr, double cc) {
    return P[static_cast<Index>(rr) - 1 + (static_cast<Index>(cc) - 1) * static_cast<Index>(M)];
  };
  return (1.0 - fr) * ((1.0 - fc) * at(r0, c0) + fc * at(r0, c1)) + fr * ((1.0 - fc) * at(r1, c0) + fc * at(r1, c1));
}

// sampleBilinear where the point is known to lie in [1, M-1] x [1, N-1]
// (1-based; a pixel at least one row and column from the first and two from
// the last, sampled along a unit vector), where every clamp of
// sampleBilinear leaves its value as it is: the same value, with the floor
// of a non-negative number its truncation.
inline __attribute__((always_inline)) double sampleInside(const double* P, double r, double c, int M) {
  const Index wr = static_cast<Index>(r), wc = static_cast<Index>(c);
  const double fr = r - static_cast<double>(wr), fc = c - static_cast<double>(wc);
  const double* at = P + (wr - 1) + (wc - 1) * static_cast<Index>(M);
  return (1.0 - fr) * ((1.0 - fc) * at[0] + fc * at[M]) + fr * ((1.0 - fc) * at[1] + fc * at[M + 1]);
}

// Whether the samples at (R +- uy, C +- ux) of the 0-based pixel (r, c) lie
// where sampleInside serves, for a row r and a column c inside (r >= 1,
// r <= M - 3, likewise c): |ux|, |uy| <= 1 (false for NaN).
inline bool insideReach(double ux, double uy) { return std::fabs(ux) <= 1.0 && std::fabs(uy) <= 1.0; }

// Union-find over pixel indices, held as Label (an integer type that holds
// every index of the image); roots are the smallest index of a set.
template <class Label>
Label findRoot(Label* up, Label p) {
  while (up[p] != p) {
    up[p] = up[up[p]];
    p = up[p];
  }
  return p;
}

template <class Label>
void unite(Label* up, Label a, Label b) {
  a = findRoot(up, a);
  b = findRoot(up, b);
  if (a == b) return;
  if (a < b) std::swap(a, b);
  up[a] = b;
}

// label[p] = root of p's 8-connected component of mask (read only on it).
// Strips of columns go to the threads that take them, each strip labelled
// on its own (its unions join its own pixels alone), then the strips are
// joined along their borders. A root is the smallest index of its set
// whatever the order of the unions, so the labels are those of one pass.
template <class Label>
void labelComponents(const std::uint8_t* mask, Label* label, int M, int N) {
  // the neighbours visited before p: above, and the column before
  static const int dr[4] = {-1, -1, 0, 1};
  static const int dc[4] = {0, -1, -1, -1};
  std::mutex lock;
  std::vector<int> strips;
  forColumns(M, N, [&](int c0, int c1) {
    for (int c = c0; c < c1; ++c) {
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        if (!mask[p]) continue;
        label[p] = static_cast<Label>(p);
        for (int k = 0; k < 4; ++k) {
          const int rr = r + dr[k], cc = c + dc[k];
          if (rr < 0 || rr >= M || cc < c0) continue;
          const Index q = rr + static_cast<Index>(cc) * M;
          if (mask[q]) unite(label, static_cast<Label>(p), static_cast<Label>(q));
        }
      }
    }
    const std::lock_guard<std::mutex> hold(lock);
    strips.push_back(c0);
  });
  for (const int c : strips) {
    if (c == 0) continue;
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      if (!mask[p]) continue;
      for (int k = 1; k < 4; ++k) {
        const int rr = r + dr[k];
        if (rr < 0 || rr >= M) continue;
        const Index q = rr + static_cast<Index>(c - 1) * M;
        if (mask[q]) unite(label, static_cast<Label>(p), static_cast<Label>(q));
      }
    }
  }
  const Index count = static_cast<Index>(M) * N;
  for (Index p = 0; p < count; ++p)
    if (mask[p]) label[p] = findRoot(label, static_cast<Label>(p));
}

// Along each 8-connected component (chain) of candidate, in pixel order: the
// sum of the largest finer modulus within kChainRadius of each pixel and
// the sum of the modulus; the chain's pixels are dropped where the first is
// under kChainFraction of the second. The noise of the finer scale, which
// lifts single pixels of shading over the test of each pixel, averages out
// along a chain. label is scratch of one element per pixel.
constexpr double kChainFraction = 0.9;
constexpr double kChainRadius = 1.0;
double largestWithin(const double* P, int r, int c, double radius, int M, int N);

// With coarser (nullable), a chain is dropped too where the sum of the
// largest coarser modulus within coarserRadius of each pixel exceeds
// coarserRatio times the sum of the modulus: shading doubles its modulus
// from one scale to the next coarser, an edge keeps it (or loses some where
// another edge is near), and the coarser scale has half the noise.
template <class Label>
void dropIrregularChainsOf(std::uint8_t* candidate, const double* modulus, const double* finer, const double* coarser,
                           double coarserRatio, double coarserRadius, Label* label, int M, int N) {
  labelComponents(candidate, label, M, N);
  // each chain numbered at its root (its first pixel), the number kept in
  // the root's label; the number of each candidate in turn
  std::vector<Index> number;
  std::vector<double> finerSum, sum, coarserSum;
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      if (!candidate[p]) continue;
      Index id;
      if (static_cast<Index>(label[p]) == p) {
        id = static_cast<Index>(sum.size());
        label[p] = static_cast<Label>(id);
        finerSum.push_back(0.0);
        sum.push_back(0.0);
        coarserSum.push_back(0.0);
      } else {
        id = static_cast<Index>(label[label[p]]);
      }
      number.push_back(id);
      finerSum[static_cast<std::size_t>(id)] += largestWithin(finer, r, c, kChainRadius, M, N);
      sum[static_cast<std::size_t>(id)] += modulus[p];
      if (coarser) coarserSum[static_cast<std::size_t>(id)] += largestWithin(coarser, r, c, coarserRadius, M, N);
    }
  }
  const Index count = static_cast<Index>(M) * N;
  std::size_t i = 0;
  for (Index p = 0; p < count; ++p) {
    if (!candidate[p]) continue;
    const std::size_t id = static_cast<std::size_t>(number[i++]);
    if (!(finerSum[id] >= kChainFraction * sum[id])) candidate[p] = 0;
    if (coarser && !(coarserSum[id] <= coarserRatio * sum[id])) candidate[p] = 0;
  }
}

// kept = the 8-connected components of candidate that hold a pixel of seed;
// label and flag are scratch of one element per pixel.
template <class Label>
void keepSeededComponents(const std::uint8_t* candidate, const std::uint8_t* seed, std::uint8_t* kept, Label* label,
                          std::uint8_t* flag, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  labelComponents(candidate, label, M, N);
  for (Index p = 0; p < count; ++p)
    if (candidate[p]) flag[label[p]] = 0;
  for (Index p = 0; p < count; ++p)
    if (candidate[p] && seed[p]) flag[label[p]] = 1;
  for (Index p = 0; p < count; ++p) kept[p] = candidate[p] && flag[label[p]];
}

// Octave's mod(x, y) for y > 0: x - floor(x / y) * y, and 0 when x / y is whole.
double octaveMod(double x, double y) {
  const double q = x / y;
  if (std::round(q) == q) return 0.0;
  return x - std::floor(q) * y;
}

// The larger of a and b as Octave's max gives it: a NaN is passed over.
double maxOf(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

// The element of rank round(fraction * n) (1-based, held to 1 .. n) of
// values[0 .. n) as Octave's sort orders them, NaN last; values is
// reordered.
// The k-th smallest (0-based) of values[0 .. n), none NaN: the value that
// std::nth_element puts at k, found over threads where every value is
// non-negative (sign bit clear, so that their bits order as they do):
// the count of each 16-bit prefix of the bits in ranges, then the values of
// the prefix that holds the k-th, among which std::nth_element picks it.
// Otherwise (a negative value or -0.0), std::nth_element on its own.
double kthSmallest(double* values, Index n, Index k) {
  constexpr int kShift = 48;
  constexpr std::size_t kBins = std::size_t{1} << (64 - kShift);
  std::vector<std::uint64_t> counts(kBins, 0);
  std::mutex lock;
  bool negative = false;
  parallelFor(static_cast<std::size_t>(n), grainFor(4), [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint32_t> local(kBins, 0);
    bool localNegative = false;
    for (std::size_t i = begin; i < end; ++i) {
      std::uint64_t bits;
      std::memcpy(&bits, values + i, sizeof bits);
      localNegative = localNegative || (bits >> 63) != 0;
      ++local[bits >> kShift];
    }
    const std::lock_guard<std::mutex> hold(lock);
    negative = negative || localNegative;
    for (std::size_t b = 0; b < kBins; ++b) counts[b] += local[b];
  });
  if (negative) {
    std::nth_element(values, values + k, values + n);
    return values[k];
  }
  std::size_t bin = 0;
  std::uint64_t below = 0;
  while (below + counts[bin] <= static_cast<std::uint64_t>(k)) below += counts[bin++];
  std::vector<double> inBin;
  inBin.reserve(static_cast<std::size_t>(counts[bin]));
  parallelFor(static_cast<std::size_t>(n), grainFor(4), [&](std::size_t begin, std::size_t end) {
    std::vector<double> local;
    for (std::size_t i = begin; i < end; ++i) {
      std::uint64_t bits;
      std::memcpy(&bits, values + i, sizeof bits);
      if ((bits >> kShift) == bin) local.push_back(values[i]);
    }
    const std::lock_guard<std::mutex> hold(lock);
    inBin.insert(inBin.end(), local.begin(), local.end());
  });
  const std::size_t at = static_cast<std::size_t>(k) - static_cast<std::size_t>(below);
  std::nth_element(inBin.begin(), inBin.begin() + static_cast<std::ptrdiff_t>(at), inBin.end());
  return inBin[at];
}

double quantileOf(double* values, Index n, double fraction) {
  Index k = static_cast<Index>(std::round(fraction * static_cast<double>(n)));
  k = std::max<Index>(1, std::min(n, k)) - 1;
  const Index numbers = std::partition(values, values + n, [](double v) { return !std::isnan(v); }) - values;
  if (k >= numbers) return NAN;
  return kthSmallest(values, numbers, k);
}

// The median of values[0 .. n), the mean of the two middle ones for even n,
// NaN when one of them is (as Octave's median); values is reordered.
double medianOf(double* values, Index n) {
  if (n == 0) return NAN;
  for (Index i = 0; i < n; ++i)
    if (std::isnan(values[i])) return NAN;
  const Index mid = n / 2;
  const double upper = kthSmallest(values, n, mid);
  if (n % 2 == 1) return upper;
  const double lower = kthSmallest(values, n, mid - 1);
  return (lower + upper) / 2.0;
}

// candidate[p] = 1 where strength[p] > floorValue and > 0, larger than the
// strength one pixel ahead along the gradient (gx, gy) and at least the one
// a pixel behind, each sampled bilinearly (non-maximum suppression).
void suppressAbove(const double* strength, const double* gx, const double* gy, double floorValue,
                   std::uint8_t* candidate, int M, int N) {
  forColumns(M, N, [&](int c0, int c1) {
    for (int c = c0; c < c1; ++c) {
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        const double s = strength[p];
        candidate[p] = 0;
        if (!(s > floorValue) || !(s > 0.0)) continue;
        double len = std::sqrt(gx[p] * gx[p] + gy[p] * gy[p]);
        if (len == 0.0) len = 1.0;
        const double ux = gx[p] / len, uy = gy[p] / len;
        const double R = r + 1.0, C = c + 1.0;
        if (c >= 1 && c <= N - 3 && r >= 1 && r <= M - 3 && insideReach(ux, uy)) {
          if (!(s > sampleInside(strength, R + uy, C + ux, M))) continue;
          candidate[p] = s >= sampleInside(strength, R - uy, C - ux, M);
          continue;
        }
        if (!(s > sampleBilinear(strength, R + uy, C + ux, M, N))) continue;
        candidate[p] = s >= sampleBilinear(strength, R - uy, C - ux, M, N);
      }
    }
  });
}

// maxima[p] = 1 where strength[p] > 0 and it passes the comparisons of
// suppressAbove, else 0: the same maxima as suppressAbove with floorValue
// 0, both neighbours sampled at every pixel and the three tests combined
// without a branch (where most pixels have some strength, as under noise,
// which way the first test goes is not to be foreseen).
void suppressAll(const double* strength, const double* gx, const double* gy, std::uint8_t* maxima, int M, int N) {
  parallelFor(static_cast<std::size_t>(N), 16, [&](std::size_t begin, std::size_t end) {
    for (int c = static_cast<int>(begin); c < static_cast<int>(end); ++c) {
      const bool insideColumn = c >= 1 && c <= N - 3;
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        const double s = strength[p];
        double len = std::sqrt(gx[p] * gx[p] + gy[p] * gy[p]);
        if (len == 0.0) len = 1.0;
        const double ux = gx[p] / len, uy = gy[p] / len;
        const double R = r + 1.0, C = c + 1.0;
        double ahead, behind;
        if (insideColumn && r >= 1 && r <= M - 3 && insideReach(ux, uy)) {
          ahead = sampleInside(strength, R + uy, C + ux, M);
          behind = sampleInside(strength, R - uy, C - ux, M);
        } else {
          ahead = sampleBilinear(strength, R + uy, C + ux, M, N);
          behind = sampleBilinear(strength, R - uy, C - ux, M, N);
        }
        maxima[p] = static_cast<std::uint8_t>((s > 0.0) & (s > ahead) & (s >= behind));
      }
    }
  });
}

// The gradient angle atan2(d/drow, d/dcol) at p.
double angleAt(const double* gx, const double* gy, Index p) { return std::atan2(gy[p], gx[p]); }

// The pixels set in mask, in increasing order, and the gradient angle at
// each (the kept maxima of a scale, all that the next finer scale and the
// composition read of it); resolved, one flag per pixel, is cleared.
struct KeptPixels {
  std::vector<Index> at;
  std::vector<double> angle;
  std::vector<std::uint8_t> resolved;
};

void listKept(const std::uint8_t* mask, const double* gx, const double* gy, Index count, KeptPixels& list) {
  Index n = 0;
  for (Index p = 0; p < count; ++p) n += mask[p] != 0;
  list.at.reserve(static_cast<std::size_t>(n));
  list.angle.reserve(static_cast<std::size_t>(n));
  for (Index p = 0; p < count; ++p) {
    if (!mask[p]) continue;
    list.at.push_back(p);
    list.angle.push_back(angleAt(gx, gy, p));
  }
  list.resolved.assign(static_cast<std::size_t>(n), 0);
}

// A candidate continues a coarser kept pixel within `radius` pixels whose
// gradient angle differs by at most `tolerance` radians: followed[p] = 1,
// and the nearest such q (the first in the order of the offsets, rows
// outermost), which that candidate continues, is marked resolved in coarse.
// The candidate's angle comes from its gradient (gx, gy), the coarser one's
// from the list. parent (nullable) receives at each candidate followed the
// 1-based index of the q it continues, and is left as it is elsewhere.
void followCoarser(const std::uint8_t* candidate, const double* gx, const double* gy, const std::uint8_t* coarseKept,
                   KeptPixels& coarse, std::uint8_t* followed, double* parent, double radius, double tolerance, int M,
                   int N) {
  const int reach = static_cast<int>(std::floor(radius));
  const double pi = 3.141592653589793;
  // The coarser pixels continued, marked once every range is done: several
  // candidates may continue one.
  std::mutex parentsLock;
  std::vector<std::size_t> continued;
  forColumns(M, N, [&](int c0, int c1) {
    std::vector<std::size_t> parents;
    for (int c = c0; c < c1; ++c) {
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        followed[p] = 0;
        if (!candidate[p]) continue;
        const double angle = angleAt(gx, gy, p);
        double best = INFINITY;
        std::size_t nearest = 0;
        bool found = false;
        for (int dr = -reach; dr <= reach; ++dr) {
          const int rr = r + dr;
          if (rr < 0 || rr >= M) continue;
          for (int dc = -reach; dc <= reach; ++dc) {
            const int cc = c + dc;
            const double dist = dr * dr + dc * dc;
            if (cc < 0 || cc >= N || dist > radius * radius || !(dist < best)) continue;
            const Index q = rr + static_cast<Index>(cc) * M;
            if (!coarseKept[q]) continue;
            const std::size_t i =
                static_cast<std::size_t>(std::lower_bound(coarse.at.begin(), coarse.at.end(), q) - coarse.at.begin());
            const double diff = std::abs(octaveMod(angle - coarse.angle[i] + pi, 2.0 * pi) - pi);
            if (!(diff <= tolerance)) continue;
            nearest = i;
            found = true;
            best = dist;
          }
        }
        if (found) {
          followed[p] = 1;
          parents.push_back(nearest);
          if (parent) parent[p] = static_cast<double>(coarse.at[nearest] + 1);
        }
      }
    }
    const std::lock_guard<std::mutex> lock(parentsLock);
    continued.insert(continued.end(), parents.begin(), parents.end());
  });
  for (const std::size_t i : continued) coarse.resolved[i] = 1;
}

// An array of n elements left uninitialised: every element is written
// before it is read.
template <class T>
std::unique_ptr<T[]> scratch(Index n) {
  return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(n)]);
}

// The image with its mirror (edge sample repeated) ahead along both axes, and
// the four planes of that padded size the detector holds from the start: the
// cascade's two lowpass planes and the two detail planes of the scale at
// hand. After alignedPlanes, lowpass and next hold GX and GY on the image's
// own pixels (M x N at their start), hor and ver are free for the modulus
// and its sorted copy.
struct PaddedPlanes {
  int M = 0, N = 0, pad = 0, Mp = 0, Np = 0;
  std::unique_ptr<double[]> lowpass, next, hor, ver;

  // The mirror ahead for the scales up to coarsest.
  static int padFor(int rows, int columns, int coarsest) {
    return std::min(static_cast<int>(std::ldexp(1.0, coarsest)) + 1, std::min(rows, columns));
  }
  PaddedPlanes(int rows, int columns, int coarsest) : M(rows), N(columns) {
    pad = padFor(M, N, coarsest);
    Mp = M + pad;
    Np = N + pad;
    const Index paddedCount = static_cast<Index>(Mp) * Np;
    lowpass = scratch<double>(paddedCount);
    next = scratch<double>(paddedCount);
    hor = scratch<double>(paddedCount);
    ver = scratch<double>(paddedCount);
  }
  Index paddedCount() const { return static_cast<Index>(Mp) * Np; }
  void release() {
    for (auto* plane : {&lowpass, &next, &hor, &ver}) plane->reset();
  }
};

// The noise level from the finest details of the padded image's own part:
// 2 (x(k+1) - x(k)), a standard deviation of 2 sqrt(2) sigma, their median
// absolute value read as 0.6745 sigma.
double estimateNoise(const PaddedPlanes& planes) {
  const int M = planes.M, N = planes.N, pad = planes.pad, Mp = planes.Mp, Np = planes.Np;
  const double* hor = planes.hor.get();
  const double* ver = planes.ver.get();
  const Index n = static_cast<Index>(M) * (N - 1) + static_cast<Index>(M - 1) * N;
  auto fine = scratch<double>(n);
  Index at = 0;
  for (int c = pad; c < Np - 1; ++c)
    for (int r = pad; r < Mp; ++r) fine[at++] = std::abs(hor[r + static_cast<Index>(c) * Mp]);
  for (int c = pad; c < Np; ++c)
    for (int r = pad; r < Mp - 1; ++r) fine[at++] = std::abs(ver[r + static_cast<Index>(c) * Mp]);
  return medianOf(fine.get(), at) / 0.6745 / (2.0 * std::sqrt(2.0));
}

// Step 1, with step 2's estimate on the way into noise (when not null): the planes
// of scale `top` moved onto the pixels, into lowpass (GX) and next (GY). The
// cascade of the padded image runs again from scale 0 for every scale used,
// so that only the planes of one scale are held beside what the scale above
// leaves.
void alignedPlanes(const double* X, int top, double* noise, PaddedPlanes& planes) {
  const int M = planes.M, pad = planes.pad, Mp = planes.Mp, Np = planes.Np;
  forColumns(Mp, Np, [&](int c0, int c1) {
    for (int c = c0; c < c1; ++c) {
      const int sc = c < pad ? pad - 1 - c : c - pad;
      for (int r = 0; r < Mp; ++r) {
        const int sr = r < pad ? pad - 1 - r : r - pad;
        planes.lowpass[r + static_cast<Index>(c) * Mp] = X[sr + static_cast<Index>(sc) * M];
      }
    }
  });
  for (int j = 0; j <= top; ++j) {
    decompose2d(planes.lowpass.get(), planes.next.get(), planes.hor.get(), planes.ver.get(), j, Mp, Np);
    if (j == 0 && noise) *noise = estimateNoise(planes);
    std::swap(planes.lowpass, planes.next);
  }
  alignDetails(planes.hor.get(), planes.ver.get(), planes.lowpass.get(), planes.next.get(), top, Mp, Np, pad);
}

// The scratch of one pixel each that the maxima and chains of every scale
// share: component labels (in 4 bytes where every index fits), a flag per
// component, the candidates and the seeds of the components kept.
struct ChainScratch {
  std::unique_ptr<std::int32_t[]> label32;
  std::unique_ptr<Index[]> label64;
  std::unique_ptr<std::uint8_t[]> flag, candidate, seed;

  explicit ChainScratch(Index count) {
    if (count <= INT32_MAX)
      label32 = scratch<std::int32_t>(count);
    else
      label64 = scratch<Index>(count);
    flag = scratch<std::uint8_t>(count);
    candidate = scratch<std::uint8_t>(count);
    seed = scratch<std::uint8_t>(count);
  }
  // The chains of candidate whose finer modulus falls short, dropped.
  // With coarser (nullable), those whose coarser modulus grows too.
  void dropIrregularChains(const double* modulus, const double* finer, const double* coarser, double coarserRatio,
                           double coarserRadius, int M, int N) {
    if (label32)
      dropIrregularChainsOf(candidate.get(), modulus, finer, coarser, coarserRatio, coarserRadius, label32.get(), M, N);
    else
      dropIrregularChainsOf(candidate.get(), modulus, finer, coarser, coarserRatio, coarserRadius, label64.get(), M, N);
  }
  // kept = the components of candidate that hold a seed.
  void keepSeeded(std::uint8_t* kept, int M, int N) {
    if (label32)
      keepSeededComponents(candidate.get(), seed.get(), kept, label32.get(), flag.get(), M, N);
    else
      keepSeededComponents(candidate.get(), seed.get(), kept, label64.get(), flag.get(), M, N);
  }
};

// candidate = the maxima of strength above floorValue; with maxima (a page
// of S, nullable) the maxima above 0 are found first, recorded there as -1
// (0 elsewhere), and the candidates taken among them (the same candidates).
void maximaAbove(const double* strength, const double* GX, const double* GY, double floorValue,
                 std::uint8_t* candidate, double* maxima, int M, int N) {
  if (!maxima) {
    suppressAbove(strength, GX, GY, floorValue, candidate, M, N);
    return;
  }
  suppressAll(strength, GX, GY, candidate, M, N);
  const Index count = static_cast<Index>(M) * N;
  for (Index p = 0; p < count; ++p) {
    maxima[p] = candidate[p] ? -1.0 : 0.0;
    candidate[p] = candidate[p] && strength[p] > floorValue;
  }
}

// Step 2's thresholds: [low high] of the modulus at the detection scale,
// noiseK its noise level, never under minStrength of its 99.5th percentile
// (sorted: count elements of room for that).
void detectionThresholds(const double* modulus, double* sorted, Index count, double noiseK,
                         const EdgeSettings& settings, double* thresholds) {
  std::copy(modulus, modulus + count, sorted);
  const double top = quantileOf(sorted, count, 0.995);
  thresholds[0] = maxOf(settings.lowThreshold * noiseK, settings.minStrength * top * settings.lowThreshold /
                                                            maxOf(settings.highThreshold, 2.220446049250313e-16));
  thresholds[1] = maxOf(settings.highThreshold * noiseK, settings.minStrength * top);
}

// The largest of P within radius pixels of (r, c), a pixel outside the
// image counting 0 and a NaN passed over (as Octave's max passes it over).
double largestWithin(const double* P, int r, int c, double radius, int M, int N) {
  const int whole = static_cast<int>(std::floor(radius));
  double top = P[r + static_cast<Index>(c) * M];
  for (int dr = -whole; dr <= whole; ++dr) {
    for (int dc = -whole; dc <= whole; ++dc) {
      if (dr * dr + dc * dc > radius * radius) continue;
      const int rr = r + dr, cc = c + dc;
      top = maxOf(top, rr < 0 || rr >= M || cc < 0 || cc >= N ? 0.0 : P[rr + static_cast<Index>(cc) * M]);
    }
  }
  return top;
}

// An edge (Lipschitz 0, a step) keeps its modulus from one scale to the
// next; smooth shading (Lipschitz 1 and above: ramps, bumps, a vignette, the
// kink of the mirror at the border) halves it. A maximum of the detection
// scale counts where the largest modulus of the next finer scale within
// the radius is at least kDetectionFraction of it; a maximum of a finer
// scale, where its modulus with that scale's noise level added is at least
// kFollowFraction of the coarser modulus at its pixel.
constexpr double kDetectionFraction = 0.8;
constexpr double kFollowFraction = 0.7;

// Steps 3 and 4 at the coarsest scale: the maxima of the modulus above the
// low threshold where the finer modulus (nullable) keeps kDetectionFraction
// of it within radius pixels, kept where their component holds one above
// the high threshold.
void hysteresis(const double* modulus, const double* GX, const double* GY, const double* thresholds,
                const double* finerModulus, const double* coarserModulus, double coarserRatio, double radius,
                ChainScratch& chains, std::uint8_t* kept, double* maxima, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  maximaAbove(modulus, GX, GY, thresholds[0], chains.candidate.get(), maxima, M, N);
  if (finerModulus) {
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        if (chains.candidate[p] && !(largestWithin(finerModulus, r, c, radius, M, N) >= kDetectionFraction * modulus[p]))
          chains.candidate[p] = 0;
      }
    chains.dropIrregularChains(modulus, finerModulus, coarserModulus, coarserRatio, 2.0 * radius, M, N);
  }
  for (Index p = 0; p < count; ++p) chains.seed[p] = chains.candidate[p] && modulus[p] > thresholds[1];
  chains.keepSeeded(kept, M, N);
}

// Steps 3 and 5 at a finer scale: the maxima of the geometric mean of this
// modulus and the coarser one (formed in place of the coarser one, which is
// not needed after) above floorValue where this modulus with noiseK added
// keeps kFollowFraction of the coarser one, kept where their component
// holds one that continues a maximum kept at the scale above.
void followDown(const double* modulus, double* coarseModulus, const double* GX, const double* GY, double floorValue,
                double noiseK,
                const std::uint8_t* coarseKept, KeptPixels& coarseList, const EdgeSettings& settings,
                ChainScratch& chains, std::uint8_t* kept, double* maxima, double* parent, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  double* strength = coarseModulus;
  // regular where this modulus keeps kFollowFraction of the coarser one (in
  // the seeds' room until the seeds are found)
  std::uint8_t* regular = chains.seed.get();
  for (Index p = 0; p < count; ++p) {
    regular[p] = modulus[p] + noiseK >= kFollowFraction * strength[p];
    strength[p] = std::sqrt(modulus[p] * strength[p]);
  }
  maximaAbove(strength, GX, GY, floorValue, chains.candidate.get(), maxima, M, N);
  for (Index p = 0; p < count; ++p) chains.candidate[p] = chains.candidate[p] && regular[p];
  followCoarser(chains.candidate.get(), GX, GY, coarseKept, coarseList, chains.seed.get(), parent, settings.radius,
                settings.angleTolerance, M, N);
  chains.keepSeeded(kept, M, N);
}

// Each edge at the position of its finest kept maximum down to scale index
// out: a kept maximum that no finer one continues is added, unless an edge
// already placed lies one step across it (along the gradient, either way).
void composeEdges(const std::vector<KeptPixels>& keptList, int out, std::uint8_t* E, int M, int N) {
  std::vector<Index> add;
  for (std::size_t k = static_cast<std::size_t>(out) + 1; k < keptList.size(); ++k) {
    const KeptPixels& list = keptList[k];
    add.clear();
    for (std::size_t i = 0; i < list.at.size(); ++i) {
      const Index p = list.at[i];
      if (list.resolved[i]) continue;
      const int r = static_cast<int>(p % M), c = static_cast<int>(p / M);
      const int dr = static_cast<int>(std::round(std::sin(list.angle[i])));
      const int dc = static_cast<int>(std::round(std::cos(list.angle[i])));
      bool beside = false;
      for (int sgn = -1; sgn <= 1; sgn += 2) {
        const int rr = clampIndex(r + sgn * dr, M), cc = clampIndex(c + sgn * dc, N);
        beside = beside || E[rr + static_cast<Index>(cc) * M];
      }
      if (!beside) add.push_back(p);
    }
    for (Index p : add) E[p] = 1;
  }
}

// The pixels of missing cleared, and the 8-connected components with fewer
// than minLength pixels dropped.
void clearMissingAndShort(const std::uint8_t* missing, double minLength, std::uint8_t* E, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  if (missing)
    for (Index p = 0; p < count; ++p)
      if (missing[p]) E[p] = 0;
  if (!(minLength > 1.0)) return;
  auto label = scratch<Index>(count);
  labelComponents(E, label.get(), M, N);
  // the pixel count of each component at its root
  auto size = scratch<Index>(count);
  for (Index p = 0; p < count; ++p)
    if (E[p]) size[label[p]] = 0;
  for (Index p = 0; p < count; ++p)
    if (E[p]) ++size[label[p]];
  for (Index p = 0; p < count; ++p)
    if (E[p] && static_cast<double>(size[label[p]]) < minLength) E[p] = 0;
}

// The modulus and angle of one scale into its pages of S, column by column.
void recordGradient(const double* modulus, const double* GX, const double* GY, double* modulusPage,
                    double* anglePage, int M, int N) {
  parallelFor(static_cast<std::size_t>(N), 16, [&](std::size_t begin, std::size_t end) {
    for (Index p = static_cast<Index>(begin) * M; p < static_cast<Index>(end) * M; ++p) {
      modulusPage[p] = modulus[p];
      anglePage[p] = angleAt(GX, GY, p);
    }
  });
}

// The Lipschitz exponent at each pixel of E from the K pages of the modulus:
// at scale index k >= out the largest modulus within radius * (k - out)
// pixels of the pixel (a pixel outside the image counting 0, a NaN passed
// over as Octave's max does), log2 of it (never under the smallest normal
// number) fitted against the scales by least squares; NaN off E, and
// everywhere when fewer than two scales are fitted.
void edgeExponents(const std::uint8_t* E, const double* modulus, const int* scales, int K, int out, double radius,
                   double* alpha, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  const int fitted = K - out;
  double meanScale = 0.0;
  for (int k = out; k < K; ++k) meanScale += scales[k];
  meanScale /= fitted;
  double spread = 0.0;
  for (int k = out; k < K; ++k) spread += (scales[k] - meanScale) * (scales[k] - meanScale);
  parallelFor(static_cast<std::size_t>(N), 16, [&](std::size_t begin, std::size_t end) {
    std::vector<double> L(static_cast<std::size_t>(fitted > 0 ? fitted : 1));
    for (int c = static_cast<int>(begin); c < static_cast<int>(end); ++c) {
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        alpha[p] = NAN;
        if (!E[p] || fitted < 2) continue;
        double sum = 0.0;
        for (int k = out; k < K; ++k) {
          const double* page = modulus + static_cast<Index>(k) * count;
          const double reach = radius * (k - out);
          const int whole = static_cast<int>(std::floor(reach));
          double top = page[p];
          for (int dr = -whole; dr <= whole; ++dr) {
            for (int dc = -whole; dc <= whole; ++dc) {
              if (dr * dr + dc * dc > reach * reach) continue;
              const int rr = r + dr, cc = c + dc;
              const double v = rr < 0 || rr >= M || cc < 0 || cc >= N ? 0.0 : page[rr + static_cast<Index>(cc) * M];
              top = maxOf(top, v);
            }
          }
          L[static_cast<std::size_t>(k - out)] = std::log2(maxOf(top, 2.2250738585072014e-308));
          sum += L[static_cast<std::size_t>(k - out)];
        }
        const double mean = sum / fitted;
        double slope = 0.0;
        for (int k = out; k < K; ++k) slope += (L[static_cast<std::size_t>(k - out)] - mean) * (scales[k] - meanScale);
        alpha[p] = slope / spread;
      }
    }
  });
}

}  // namespace

void alignDetails(const double* hor, const double* ver, double* gx, double* gy, int j, int paddedM, int paddedN,
                  int pad) {
  const double d = std::ldexp(1.0, j);
  alignOne(hor, gx, (d - 1.0) / 2.0, d - 0.5, paddedM, paddedN, pad);
  alignOne(ver, gy, d - 0.5, (d - 1.0) / 2.0, paddedM, paddedN, pad);
}

void detectEdges2d(const double* X, const std::uint8_t* missing, std::uint8_t* E, double* noise, double* thresholds,
                   const int* scales, int K, const double* gains, const EdgeSettings& settings, int M, int N,
                   const EdgeStructure* structure) {
  const Index count = static_cast<Index>(M) * N;
  std::fill(E, E + count, std::uint8_t{0});
  thresholds[0] = thresholds[1] = 0.0;
  *noise = 0.0;
  if (K < 1 || count == 0) return;
  // The modulus one scale coarser than the detection scale, for the test
  // of shading against it (where it is asked for and the size allows that
  // scale): found first, on planes of its own with the mirror that scale
  // needs (the noise estimate with it), and held in the room that the
  // modulus of the scale above takes later, which the coarsest scale fills
  // only at its end.
  std::unique_ptr<double[]> coarseModulus;
  const int coarserScale = scales[K - 1] + 1;
  const bool coarserTest =
      K >= 2 && settings.coarserRatio > 0.0 && 2.0 * std::ldexp(1.0, coarserScale) <= std::min(M, N);
  if (coarserTest) {
    PaddedPlanes wider(M, N, coarserScale);
    alignedPlanes(X, coarserScale, settings.noiseLevel < 0.0 ? noise : nullptr, wider);
    const int pad = PaddedPlanes::padFor(M, N, scales[K - 1]);
    coarseModulus = scratch<double>(static_cast<Index>(M + pad) * (N + pad));
    const double* GX = wider.lowpass.get();
    const double* GY = wider.next.get();
    forColumns(M, N, [&](int c0, int c1) {
      for (Index p = firstPixel(c0, M); p < firstPixel(c1, M); ++p)
        coarseModulus[p] = std::sqrt(GX[p] * GX[p] + GY[p] * GY[p]);
    });
  }
  PaddedPlanes planes(M, N, scales[K - 1]);

  // From the coarsest scale down. Held from one scale to the next: the
  // modulus of the scale above (in a fifth plane of the padded size, which
  // becomes the strength compared), the mask of its kept maxima and the list
  // of them with their angles; kept[k] as a mask only while the scale below
  // needs it, and for the output scale.
  std::unique_ptr<ChainScratch> chains;
  std::vector<std::unique_ptr<std::uint8_t[]>> kept(K);
  std::vector<KeptPixels> keptList(K);
  const int out = settings.outputIndex;
  // the modulus of the scale below the coarsest, for the test of regularity
  std::unique_ptr<double[]> finerModulus;
  if (K >= 2) {
    alignedPlanes(X, scales[K - 2], nullptr, planes);
    finerModulus = scratch<double>(count);
    const double* GX = planes.lowpass.get();
    const double* GY = planes.next.get();
    for (Index p = 0; p < count; ++p) finerModulus[p] = std::sqrt(GX[p] * GX[p] + GY[p] * GY[p]);
  }
  for (int k = K - 1; k >= 0; --k) {
    const bool coarsest = k == K - 1;
    alignedPlanes(X, scales[k], coarsest && settings.noiseLevel < 0.0 && !coarserTest ? noise : nullptr, planes);
    if (coarsest) {
      if (settings.noiseLevel >= 0.0) *noise = settings.noiseLevel;
      // after the estimate, which needed room of its own
      if (!coarseModulus) coarseModulus = scratch<double>(planes.paddedCount());
      chains.reset(new ChainScratch(count));
    }
    const double* GX = planes.lowpass.get();
    const double* GY = planes.next.get();
    double* modulus = planes.hor.get();
    forColumns(M, N, [&](int c0, int c1) {
      for (Index p = firstPixel(c0, M); p < firstPixel(c1, M); ++p)
        modulus[p] = std::sqrt(GX[p] * GX[p] + GY[p] * GY[p]);
    });
    const double noiseK = *noise * gains[scales[k]];
    kept[k] = scratch<std::uint8_t>(count);
    double* maximaPage = structure ? structure->maxima + static_cast<Index>(k) * count : nullptr;
    if (structure)
      recordGradient(modulus, GX, GY, structure->modulus + static_cast<Index>(k) * count,
                     structure->angle + static_cast<Index>(k) * count, M, N);
    if (coarsest) {
      detectionThresholds(modulus, planes.ver.get(), count, noiseK, settings, thresholds);
      hysteresis(modulus, GX, GY, thresholds, finerModulus.get(), coarserTest ? coarseModulus.get() : nullptr,
                 settings.coarserRatio, settings.radius, *chains, kept[k].get(), maximaPage, M, N);
      finerModulus.reset();
    } else {
      const double coarseNoise = *noise * gains[scales[k + 1]];
      const double floorValue = settings.followThreshold * std::sqrt(noiseK * coarseNoise);
      followDown(modulus, coarseModulus.get(), GX, GY, floorValue, noiseK, kept[k + 1].get(), keptList[k + 1], settings,
                 *chains, kept[k].get(), maximaPage, maximaPage, M, N);
      if (k + 1 != out) kept[k + 1].reset();
    }
    if (maximaPage)
      for (Index p = 0; p < count; ++p)
        if (kept[k][p] && maximaPage[p] < 0.0) maximaPage[p] = -2.0;
    listKept(kept[k].get(), GX, GY, count, keptList[k]);
    std::swap(coarseModulus, planes.hor);
  }
  planes.release();
  coarseModulus.reset();
  chains.reset();

  std::copy(kept[out].get(), kept[out].get() + count, E);
  kept[out].reset();
  composeEdges(keptList, out, E, M, N);
  keptList.clear();
  clearMissingAndShort(missing, settings.minLength, E, M, N);
  if (structure) edgeExponents(E, structure->modulus, scales, K, out, settings.radius, structure->alpha, M, N);
}
