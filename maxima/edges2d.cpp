#include "maxima/edges2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "forward2d/decompose2d.h"

namespace {

using Index = std::ptrdiff_t;

int clampIndex(Index i, int n) { return static_cast<int>(i < 0 ? 0 : (i >= n ? n - 1 : i)); }

// out(r, c) = P(r + pad - rowShift, c + pad - colShift), indices held inside
// the padded plane; a half sample is the mean of the sample at the whole
// offset and the one before it, 0.5 * (a + b), along the rows first and then
// along the columns of those means.
void alignOne(const double* P, double* out, double rowShift, double colShift, int paddedM, int paddedN, int pad) {
  const int wr = static_cast<int>(std::floor(rowShift)), wc = static_cast<int>(std::floor(colShift));
  const bool halfRow = rowShift > wr, halfCol = colShift > wc;
  const int M = paddedM - pad, N = paddedN - pad;
  for (int c = 0; c < N; ++c) {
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
}

// P sampled at the 1-based point (r, c), clamped to the plane, as the M-file
// forms it: (1 - fr) ((1 - fc) P00 + fc P01) + fr ((1 - fc) P10 + fc P11).
double sampleBilinear(const double* P, double r, double c, int M, int N) {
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

// Union-find over pixel indices; roots are the smallest index of a set.
Index findRoot(Index* up, Index p) {
  while (up[p] != p) {
    up[p] = up[up[p]];
    p = up[p];
  }
  return p;
}

void unite(Index* up, Index a, Index b) {
  a = findRoot(up, a);
  b = findRoot(up, b);
  if (a == b) return;
  if (a < b) std::swap(a, b);
  up[a] = b;
}

// label[p] = root of p's 8-connected component of mask (read only on it).
void labelComponents(const std::uint8_t* mask, Index* label, int M, int N) {
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      if (!mask[p]) continue;
      label[p] = p;
      // the neighbours visited before p: above, and the column before
      static const int dr[4] = {-1, -1, 0, 1};
      static const int dc[4] = {0, -1, -1, -1};
      for (int k = 0; k < 4; ++k) {
        const int rr = r + dr[k], cc = c + dc[k];
        if (rr < 0 || rr >= M || cc < 0) continue;
        const Index q = rr + static_cast<Index>(cc) * M;
        if (mask[q]) unite(label, p, q);
      }
    }
  }
  const Index count = static_cast<Index>(M) * N;
  for (Index p = 0; p < count; ++p)
    if (mask[p]) label[p] = findRoot(label, p);
}

// kept = the 8-connected components of candidate that hold a pixel of seed;
// label and flag are scratch of one element per pixel.
void keepSeededComponents(const std::uint8_t* candidate, const std::uint8_t* seed, std::uint8_t* kept, Index* label,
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
double quantileOf(double* values, Index n, double fraction) {
  Index k = static_cast<Index>(std::round(fraction * static_cast<double>(n)));
  k = std::max<Index>(1, std::min(n, k)) - 1;
  const Index numbers = std::partition(values, values + n, [](double v) { return !std::isnan(v); }) - values;
  if (k >= numbers) return NAN;
  std::nth_element(values, values + k, values + numbers);
  return values[k];
}

// The median of values[0 .. n), the mean of the two middle ones for even n,
// NaN when one of them is (as Octave's median); values is reordered.
double medianOf(double* values, Index n) {
  if (n == 0) return NAN;
  for (Index i = 0; i < n; ++i)
    if (std::isnan(values[i])) return NAN;
  const Index mid = n / 2;
  std::nth_element(values, values + mid, values + n);
  const double upper = values[mid];
  if (n % 2 == 1) return upper;
  const double lower = *std::max_element(values, values + mid);
  return (lower + upper) / 2.0;
}

// candidate[p] = 1 where strength[p] > floorValue and > 0, larger than the
// strength one pixel ahead along the gradient (gx, gy) and at least the one
// a pixel behind, each sampled bilinearly (non-maximum suppression).
void suppressAbove(const double* strength, const double* gx, const double* gy, double floorValue,
                   std::uint8_t* candidate, int M, int N) {
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      const double s = strength[p];
      candidate[p] = 0;
      if (!(s > floorValue) || !(s > 0.0)) continue;
      double len = std::sqrt(gx[p] * gx[p] + gy[p] * gy[p]);
      if (len == 0.0) len = 1.0;
      const double ux = gx[p] / len, uy = gy[p] / len;
      const double R = r + 1.0, C = c + 1.0;
      if (!(s > sampleBilinear(strength, R + uy, C + ux, M, N))) continue;
      candidate[p] = s >= sampleBilinear(strength, R - uy, C - ux, M, N);
    }
  }
}

// angle[p] = atan2(gy[p], gx[p]) where mask is set; elsewhere left as it is
// (never read there).
void anglesWhere(const std::uint8_t* mask, const double* gx, const double* gy, double* angle, Index count) {
  for (Index p = 0; p < count; ++p)
    if (mask[p]) angle[p] = std::atan2(gy[p], gx[p]);
}

// A candidate continues a coarser kept pixel within `radius` pixels whose
// gradient angle differs by at most `tolerance` radians: followed[p] = 1,
// and resolved[q] = 1 for the nearest such q (the first in the order of the
// offsets, rows outermost), which that candidate continues.
void followCoarser(const std::uint8_t* candidate, const double* angle, const std::uint8_t* coarseKept,
                   const double* coarseAngle, std::uint8_t* followed, std::uint8_t* resolved, double radius,
                   double tolerance, int M, int N) {
  const int reach = static_cast<int>(std::floor(radius));
  const double pi = 3.141592653589793;
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      followed[p] = 0;
      if (!candidate[p]) continue;
      double best = INFINITY;
      Index parent = -1;
      for (int dr = -reach; dr <= reach; ++dr) {
        const int rr = r + dr;
        if (rr < 0 || rr >= M) continue;
        for (int dc = -reach; dc <= reach; ++dc) {
          const int cc = c + dc;
          const double dist = dr * dr + dc * dc;
          if (cc < 0 || cc >= N || dist > radius * radius || !(dist < best)) continue;
          const Index q = rr + static_cast<Index>(cc) * M;
          if (!coarseKept[q]) continue;
          const double diff = std::abs(octaveMod(angle[p] - coarseAngle[q] + pi, 2.0 * pi) - pi);
          if (!(diff <= tolerance)) continue;
          parent = q;
          best = dist;
        }
      }
      if (parent >= 0) {
        followed[p] = 1;
        resolved[parent] = 1;
      }
    }
  }
}

// An array of n elements left uninitialised: every element is written
// before it is read.
template <class T>
std::unique_ptr<T[]> scratch(Index n) {
  return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(n)]);
}

// The four planes of the padded size: the cascade's, then (from the coarsest
// scale down) the modulus of a scale and of the one above, the strength
// compared, and a copy for the percentile.
struct PaddedPlanes {
  explicit PaddedPlanes(Index paddedCount)
      : lowpass(scratch<double>(paddedCount)),
        next(scratch<double>(paddedCount)),
        hor(scratch<double>(paddedCount)),
        ver(scratch<double>(paddedCount)) {}
  std::unique_ptr<double[]> lowpass, next, hor, ver;
};

// padded (M + pad) x (N + pad) = X with its mirror (edge sample repeated)
// ahead along both axes.
void padWithMirror(const double* X, int M, int N, int pad, double* padded) {
  const int Mp = M + pad, Np = N + pad;
  for (int c = 0; c < Np; ++c) {
    const int sc = c < pad ? pad - 1 - c : c - pad;
    for (int r = 0; r < Mp; ++r) {
      const int sr = r < pad ? pad - 1 - r : r - pad;
      padded[r + static_cast<Index>(c) * Mp] = X[sr + static_cast<Index>(sc) * M];
    }
  }
}

// The noise level from the finest details of the image's own pixels:
// 2 (x(k+1) - x(k)), a standard deviation of 2 sqrt(2) sigma, their median
// absolute value taken for 0.6745 of it.
double noiseFromFinestDetails(const double* hor, const double* ver, int M, int N, int pad) {
  const int Mp = M + pad, Np = N + pad;
  const Index n = static_cast<Index>(M) * (N - 1) + static_cast<Index>(M - 1) * N;
  auto fine = scratch<double>(n);
  Index at = 0;
  for (int c = pad; c < Np - 1; ++c)
    for (int r = pad; r < Mp; ++r) fine[at++] = std::abs(hor[r + static_cast<Index>(c) * Mp]);
  for (int c = pad; c < Np; ++c)
    for (int r = pad; r < Mp - 1; ++r) fine[at++] = std::abs(ver[r + static_cast<Index>(c) * Mp]);
  return medianOf(fine.get(), at) / 0.6745 / (2.0 * std::sqrt(2.0));
}

// The gradient per scale: the cascade of the padded image in planes.lowpass
// over the scales 0 ... scales[K-1], the details of each scale in scales
// moved onto the pixels (gx[k], gy[k]). Returns the noise level of the finest
// details when estimateNoise is set, 0 otherwise.
double gradientsPerScale(PaddedPlanes& planes, const int* scales, int K, bool estimateNoise, int M, int N, int pad,
                         std::vector<std::unique_ptr<double[]>>& gx, std::vector<std::unique_ptr<double[]>>& gy) {
  const Index count = static_cast<Index>(M) * N;
  const int Mp = M + pad, Np = N + pad;
  double estimated = 0.0;
  int k = 0;
  for (int j = 0; j <= scales[K - 1]; ++j) {
    decompose2d(planes.lowpass.get(), planes.next.get(), planes.hor.get(), planes.ver.get(), j, Mp, Np);
    if (j == 0 && estimateNoise) estimated = noiseFromFinestDetails(planes.hor.get(), planes.ver.get(), M, N, pad);
    if (k < K && scales[k] == j) {
      gx[k] = scratch<double>(count);
      gy[k] = scratch<double>(count);
      alignDetails(planes.hor.get(), planes.ver.get(), gx[k].get(), gy[k].get(), j, Mp, Np, pad);
      ++k;
    }
    std::swap(planes.lowpass, planes.next);
  }
  return estimated;
}

// Per-pixel scratch of the steps of one scale.
struct PixelScratch {
  explicit PixelScratch(Index count)
      : angle(scratch<double>(count)),
        coarseAngle(scratch<double>(count)),
        label(scratch<Index>(count)),
        flag(scratch<std::uint8_t>(count)),
        candidate(scratch<std::uint8_t>(count)),
        seed(scratch<std::uint8_t>(count)) {}
  std::unique_ptr<double[]> angle, coarseAngle;
  std::unique_ptr<Index[]> label;
  std::unique_ptr<std::uint8_t[]> flag, candidate, seed;
};

// kept[k]: the maxima kept at scale k; resolved[k]: those of them that a
// kept maximum one scale finer continues; keptAt[k] and keptAngle[k]: the
// kept maxima of scale k with their angles, in the order of the pixels.
struct ScaleChains {
  explicit ScaleChains(int K) : kept(K), resolved(K), keptAt(K), keptAngle(K) {}
  std::vector<std::unique_ptr<std::uint8_t[]>> kept, resolved;
  std::vector<std::vector<Index>> keptAt;
  std::vector<std::vector<double>> keptAngle;
};

// At the coarsest scale: the [low high] thresholds (from the noise of the
// scale, never under minStrength of the modulus' 99.5th percentile), the
// maxima above low (non-maximum suppression), and hysteresis: the
// 8-connected runs of them that hold one above high, into kept.
void detectAtCoarsest(const double* modulus, const double* GX, const double* GY, double noiseK,
                      const EdgeSettings& settings, double* sorted, PixelScratch& pixels, std::uint8_t* kept,
                      double* thresholds, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  std::copy(modulus, modulus + count, sorted);
  const double top = quantileOf(sorted, count, 0.995);
  const double low = maxOf(settings.lowThreshold * noiseK, settings.minStrength * top * settings.lowThreshold /
                                                               maxOf(settings.highThreshold, 2.220446049250313e-16));
  const double high = maxOf(settings.highThreshold * noiseK, settings.minStrength * top);
  thresholds[0] = low;
  thresholds[1] = high;
  suppressAbove(modulus, GX, GY, low, pixels.candidate.get(), M, N);
  for (Index p = 0; p < count; ++p) pixels.seed[p] = pixels.candidate[p] && modulus[p] > high;
  keepSeededComponents(pixels.candidate.get(), pixels.seed.get(), kept, pixels.label.get(), pixels.flag.get(), M, N);
  anglesWhere(kept, GX, GY, pixels.angle.get(), count);
}

// At a finer scale: the maxima of the geometric mean of this modulus and the
// coarser one that clear followThreshold times their noise (non-maximum
// suppression), and of them the 8-connected runs that hold one continuing a
// maximum kept at the coarser scale, into kept; coarseResolved marks the
// coarser maxima so continued.
void followToFiner(const double* modulus, const double* coarseModulus, double* strength, const double* GX,
                   const double* GY, double noiseK, double coarseNoise, const EdgeSettings& settings,
                   PixelScratch& pixels, const std::uint8_t* coarseKept, std::uint8_t* coarseResolved,
                   std::uint8_t* kept, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  const double floorValue = settings.followThreshold * std::sqrt(noiseK * coarseNoise);
  for (Index p = 0; p < count; ++p) strength[p] = std::sqrt(modulus[p] * coarseModulus[p]);
  suppressAbove(strength, GX, GY, floorValue, pixels.candidate.get(), M, N);
  anglesWhere(pixels.candidate.get(), GX, GY, pixels.angle.get(), count);
  followCoarser(pixels.candidate.get(), pixels.angle.get(), coarseKept, pixels.coarseAngle.get(), pixels.seed.get(),
                coarseResolved, settings.radius, settings.angleTolerance, M, N);
  keepSeededComponents(pixels.candidate.get(), pixels.seed.get(), kept, pixels.label.get(), pixels.flag.get(), M, N);
}

// The chains across scales, from the coarsest down: at each scale the
// modulus of its gradient, then detection (the coarsest) or continuation
// (the others). Each scale's gradient is released once used; thresholds
// receives the coarsest scale's.
void chainAcrossScales(PaddedPlanes& planes, std::vector<std::unique_ptr<double[]>>& gx,
                       std::vector<std::unique_ptr<double[]>>& gy, const int* scales, int K, const double* gains,
                       double sigma, const EdgeSettings& settings, int M, int N, ScaleChains& chains,
                       double* thresholds) {
  const Index count = static_cast<Index>(M) * N;
  double* modulus = planes.lowpass.get();
  double* coarseModulus = planes.next.get();
  PixelScratch pixels(count);
  for (int k = K - 1; k >= 0; --k) {
    const double* GX = gx[k].get();
    const double* GY = gy[k].get();
    for (Index p = 0; p < count; ++p) modulus[p] = std::sqrt(GX[p] * GX[p] + GY[p] * GY[p]);
    const double noiseK = sigma * gains[scales[k]];
    chains.kept[k] = scratch<std::uint8_t>(count);
    chains.resolved[k] = scratch<std::uint8_t>(count);
    std::fill(chains.resolved[k].get(), chains.resolved[k].get() + count, std::uint8_t{0});
    if (k == K - 1)
      detectAtCoarsest(modulus, GX, GY, noiseK, settings, planes.ver.get(), pixels, chains.kept[k].get(), thresholds, M,
                       N);
    else
      followToFiner(modulus, coarseModulus, planes.hor.get(), GX, GY, noiseK, sigma * gains[scales[k + 1]], settings,
                    pixels, chains.kept[k + 1].get(), chains.resolved[k + 1].get(), chains.kept[k].get(), M, N);
    for (Index p = 0; p < count; ++p) {
      if (!chains.kept[k][p]) continue;
      chains.keptAt[k].push_back(p);
      chains.keptAngle[k].push_back(pixels.angle[p]);
    }
    std::swap(modulus, coarseModulus);
    std::swap(pixels.angle, pixels.coarseAngle);
    gx[k].reset();
    gy[k].reset();
  }
}

// E = each edge at the position of its finest kept maximum down to scale
// index out: a kept maximum that no finer one continues is added, unless an
// edge already placed lies one step across it (along the gradient, either
// way).
void composeEdgeMap(const ScaleChains& chains, int out, int K, int M, int N, std::uint8_t* E) {
  const Index count = static_cast<Index>(M) * N;
  std::copy(chains.kept[out].get(), chains.kept[out].get() + count, E);
  std::vector<Index> add;
  for (int k = out + 1; k < K; ++k) {
    add.clear();
    for (std::size_t i = 0; i < chains.keptAt[k].size(); ++i) {
      const Index p = chains.keptAt[k][i];
      if (chains.resolved[k][p]) continue;
      const int r = static_cast<int>(p % M), c = static_cast<int>(p / M);
      const int dr = static_cast<int>(std::round(std::sin(chains.keptAngle[k][i])));
      const int dc = static_cast<int>(std::round(std::cos(chains.keptAngle[k][i])));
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

// The 8-connected components of E with fewer than minLength pixels cleared.
void dropShortComponents(double minLength, int M, int N, std::uint8_t* E) {
  const Index count = static_cast<Index>(M) * N;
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

}  // namespace

void alignDetails(const double* hor, const double* ver, double* gx, double* gy, int j, int paddedM, int paddedN,
                  int pad) {
  const double d = std::ldexp(1.0, j);
  alignOne(hor, gx, (d - 1.0) / 2.0, d - 0.5, paddedM, paddedN, pad);
  alignOne(ver, gy, d - 0.5, (d - 1.0) / 2.0, paddedM, paddedN, pad);
}

void detectEdges2d(const double* X, const std::uint8_t* missing, std::uint8_t* E, double* noise, double* thresholds,
                   const int* scales, int K, const double* gains, const EdgeSettings& settings, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  std::fill(E, E + count, std::uint8_t{0});
  thresholds[0] = thresholds[1] = 0.0;
  *noise = 0.0;
  if (K < 1 || count == 0) return;
  const int J = scales[K - 1] + 1;
  const int pad = std::min(static_cast<int>(std::ldexp(1.0, J - 1)) + 1, std::min(M, N));
  PaddedPlanes planes(static_cast<Index>(M + pad) * (N + pad));
  padWithMirror(X, M, N, pad, planes.lowpass.get());
  std::vector<std::unique_ptr<double[]>> gx(K), gy(K);
  const double estimated = gradientsPerScale(planes, scales, K, settings.noiseLevel < 0.0, M, N, pad, gx, gy);
  *noise = settings.noiseLevel >= 0.0 ? settings.noiseLevel : estimated;
  ScaleChains chains(K);
  chainAcrossScales(planes, gx, gy, scales, K, gains, *noise, settings, M, N, chains, thresholds);
  composeEdgeMap(chains, settings.outputIndex, K, M, N, E);
  if (missing)
    for (Index p = 0; p < count; ++p)
      if (missing[p]) E[p] = 0;
  if (settings.minLength > 1.0) dropShortComponents(settings.minLength, M, N, E);
}
