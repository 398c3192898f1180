#include "maxima/edges2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
  r = std::min(std::max(r, 1.0), static_cast<double>(M));
  c = std::min(std::max(c, 1.0), static_cast<double>(N));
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
Index findRoot(std::vector<Index>& up, Index p) {
  while (up[p] != p) {
    up[p] = up[up[p]];
    p = up[p];
  }
  return p;
}

void unite(std::vector<Index>& up, Index a, Index b) {
  a = findRoot(up, a);
  b = findRoot(up, b);
  if (a == b) return;
  if (a < b) std::swap(a, b);
  up[a] = b;
}

// label[p] = root of p's 8-connected component of mask, -1 off the mask.
void labelComponents(const std::uint8_t* mask, std::vector<Index>& label, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  label.assign(count, -1);
  for (Index p = 0; p < count; ++p)
    if (mask[p]) label[p] = p;
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      if (!mask[p]) continue;
      // the neighbours already visited or about to be: down, and the next column
      const int dr[4] = {1, -1, 0, 1};
      const int dc[4] = {0, 1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        const int rr = r + dr[k], cc = c + dc[k];
        if (rr < 0 || rr >= M || cc >= N) continue;
        const Index q = rr + static_cast<Index>(cc) * M;
        if (mask[q]) unite(label, p, q);
      }
    }
  }
  for (Index p = 0; p < count; ++p)
    if (label[p] >= 0) label[p] = findRoot(label, p);
}

// Octave's mod(x, y) for y > 0: x - floor(x / y) * y, and 0 when x / y is whole.
double octaveMod(double x, double y) {
  const double q = x / y;
  if (std::round(q) == q) return 0.0;
  return x - std::floor(q) * y;
}

double quantileOf(std::vector<double> values, double fraction) {
  const Index n = static_cast<Index>(values.size());
  Index k = static_cast<Index>(std::round(fraction * static_cast<double>(n)));
  k = std::max<Index>(1, std::min(n, k)) - 1;
  std::nth_element(values.begin(), values.begin() + k, values.end());
  return values[k];
}

double medianOf(std::vector<double>& values) {
  const std::size_t n = values.size();
  if (n == 0) return 0.0;
  const std::size_t mid = n / 2;
  std::nth_element(values.begin(), values.begin() + mid, values.end());
  const double upper = values[mid];
  if (n % 2 == 1) return upper;
  const double lower = *std::max_element(values.begin(), values.begin() + mid);
  return (lower + upper) / 2.0;
}

// candidate = the maxima of suppressNonMaxima whose strength exceeds floorValue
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

// angle = atan2(gy, gx) where mask is set (NaN elsewhere: never read)
void anglesWhere(const std::uint8_t* mask, const double* gx, const double* gy, std::vector<double>& angle,
                 Index count) {
  angle.assign(count, NAN);
  for (Index p = 0; p < count; ++p)
    if (mask[p]) angle[p] = std::atan2(gy[p], gx[p]);
}

}  // namespace

void alignDetails(const double* hor, const double* ver, double* gx, double* gy, int j, int paddedM, int paddedN,
                  int pad) {
  const double d = std::ldexp(1.0, j);
  alignOne(hor, gx, (d - 1.0) / 2.0, d - 0.5, paddedM, paddedN, pad);
  alignOne(ver, gy, d - 0.5, (d - 1.0) / 2.0, paddedM, paddedN, pad);
}

void suppressNonMaxima(const double* strength, const double* gx, const double* gy, std::uint8_t* maxima, int M, int N) {
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      double len = std::sqrt(gx[p] * gx[p] + gy[p] * gy[p]);
      if (len == 0.0) len = 1.0;
      const double ux = gx[p] / len, uy = gy[p] / len;
      const double R = r + 1.0, C = c + 1.0;
      const double s = strength[p];
      if (!(s > 0.0)) {
        maxima[p] = 0;
        continue;
      }
      const double ahead = sampleBilinear(strength, R + uy, C + ux, M, N);
      const double behind = sampleBilinear(strength, R - uy, C - ux, M, N);
      maxima[p] = s > ahead && s >= behind;
    }
  }
}

void keepSeededComponents(const std::uint8_t* candidate, const std::uint8_t* seed, std::uint8_t* kept, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  std::vector<Index> label;
  labelComponents(candidate, label, M, N);
  std::vector<std::uint8_t> seeded(count, 0);
  for (Index p = 0; p < count; ++p)
    if (candidate[p] && seed[p]) seeded[label[p]] = 1;
  for (Index p = 0; p < count; ++p) kept[p] = candidate[p] && seeded[label[p]];
}

void followCoarser(const std::uint8_t* candidate, const double* angle, const std::uint8_t* coarseKept,
                   const double* coarseAngle, std::uint8_t* followed, double* parent, double radius, double tolerance,
                   int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  std::fill(followed, followed + count, std::uint8_t{0});
  std::fill(parent, parent + count, 0.0);
  const int reach = static_cast<int>(std::floor(radius));
  const double pi = 3.141592653589793;
  for (int c = 0; c < N; ++c) {
    for (int r = 0; r < M; ++r) {
      const Index p = r + static_cast<Index>(c) * M;
      if (!candidate[p]) continue;
      // the offsets in order, rows outermost; the first of the nearest wins
      double best = INFINITY;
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
          followed[p] = 1;
          parent[p] = static_cast<double>(q + 1);
          best = dist;
        }
      }
    }
  }
}

void detectEdges2d(const double* X, const std::uint8_t* missing, std::uint8_t* E, double* noise, double* thresholds,
                   const int* scales, int K, const double* gains, const EdgeSettings& settings, int M, int N) {
  const Index count = static_cast<Index>(M) * N;
  std::fill(E, E + count, std::uint8_t{0});
  thresholds[0] = thresholds[1] = 0.0;
  *noise = 0.0;
  if (K < 1 || count == 0) return;
  const int J = scales[K - 1] + 1;
  // The image with its mirror (edge sample repeated) ahead along both axes.
  const int pad = std::min(static_cast<int>(std::ldexp(1.0, J - 1)) + 1, std::min(M, N));
  const int Mp = M + pad, Np = N + pad;
  const Index paddedCount = static_cast<Index>(Mp) * Np;
  std::vector<double> lowpass(paddedCount), next(paddedCount), hor(paddedCount), ver(paddedCount);
  for (int c = 0; c < Np; ++c) {
    const int sc = c < pad ? pad - 1 - c : c - pad;
    for (int r = 0; r < Mp; ++r) {
      const int sr = r < pad ? pad - 1 - r : r - pad;
      lowpass[r + static_cast<Index>(c) * Mp] = X[sr + static_cast<Index>(sc) * M];
    }
  }
  std::vector<std::vector<double>> gx(K), gy(K);
  int k = 0;
  for (int j = 0; j < J; ++j) {
    decompose2dColumnMajor(lowpass.data(), next.data(), hor.data(), ver.data(), j, Mp, Np);
    if (j == 0 && settings.noiseLevel < 0.0) {
      // finest details: 2 (x(k+1) - x(k)), a standard deviation of 2 sqrt(2) sigma
      std::vector<double> fine;
      fine.reserve(2 * static_cast<std::size_t>(count));
      for (int c = pad; c < Np - 1; ++c)
        for (int r = pad; r < Mp; ++r) fine.push_back(std::abs(hor[r + static_cast<Index>(c) * Mp]));
      for (int c = pad; c < Np; ++c)
        for (int r = pad; r < Mp - 1; ++r) fine.push_back(std::abs(ver[r + static_cast<Index>(c) * Mp]));
      *noise = medianOf(fine) / 0.6745 / (2.0 * std::sqrt(2.0));
    }
    if (k < K && scales[k] == j) {
      gx[k].resize(count);
      gy[k].resize(count);
      alignDetails(hor.data(), ver.data(), gx[k].data(), gy[k].data(), j, Mp, Np, pad);
      ++k;
    }
    lowpass.swap(next);
  }
  if (settings.noiseLevel >= 0.0) *noise = settings.noiseLevel;
  const double sigma = *noise;
  std::vector<double>().swap(lowpass);
  std::vector<double>().swap(next);
  std::vector<double>().swap(hor);
  std::vector<double>().swap(ver);

  std::vector<std::vector<std::uint8_t>> kept(K);
  std::vector<std::vector<double>> parent(K), angle(K);
  std::vector<double> modulus(count), coarseModulus, strength(count);
  std::vector<std::uint8_t> candidate(count), seed(count);
  for (k = K - 1; k >= 0; --k) {
    const double* GX = gx[k].data();
    const double* GY = gy[k].data();
    for (Index p = 0; p < count; ++p) modulus[p] = std::sqrt(GX[p] * GX[p] + GY[p] * GY[p]);

    const double noiseK = sigma * gains[scales[k]];
    kept[k].assign(count, 0);
    parent[k].assign(count, 0.0);
    if (k == K - 1) {
      const double top = quantileOf(modulus, 0.995);
      const double low =
          std::max(settings.lowThreshold * noiseK, settings.minStrength * top * settings.lowThreshold /
                                                       std::max(settings.highThreshold, 2.220446049250313e-16));
      const double high = std::max(settings.highThreshold * noiseK, settings.minStrength * top);
      thresholds[0] = low;
      thresholds[1] = high;
      suppressAbove(modulus.data(), GX, GY, low, candidate.data(), M, N);
      for (Index p = 0; p < count; ++p) seed[p] = candidate[p] && modulus[p] > high;
      keepSeededComponents(candidate.data(), seed.data(), kept[k].data(), M, N);
      anglesWhere(kept[k].data(), GX, GY, angle[k], count);
    } else {
      // maxima of the geometric mean of this modulus and the coarser one
      const double coarseNoise = sigma * gains[scales[k + 1]];
      const double floorValue = settings.followThreshold * std::sqrt(noiseK * coarseNoise);
      for (Index p = 0; p < count; ++p) strength[p] = std::sqrt(modulus[p] * coarseModulus[p]);
      suppressAbove(strength.data(), GX, GY, floorValue, candidate.data(), M, N);
      anglesWhere(candidate.data(), GX, GY, angle[k], count);
      followCoarser(candidate.data(), angle[k].data(), kept[k + 1].data(), angle[k + 1].data(), seed.data(),
                    parent[k].data(), settings.radius, settings.angleTolerance, M, N);
      keepSeededComponents(candidate.data(), seed.data(), kept[k].data(), M, N);
    }
    coarseModulus = modulus;
    std::vector<double>().swap(gx[k]);
    std::vector<double>().swap(gy[k]);
  }

  // Each edge at the position of its finest kept maximum down to outputIndex.
  const int out = settings.outputIndex;
  std::copy(kept[out].begin(), kept[out].end(), E);
  std::vector<std::uint8_t> resolved(count), add(count);
  for (k = out + 1; k < K; ++k) {
    std::fill(resolved.begin(), resolved.end(), std::uint8_t{0});
    for (Index p = 0; p < count; ++p)
      if (kept[k - 1][p] && parent[k - 1][p] > 0) resolved[static_cast<Index>(parent[k - 1][p]) - 1] = 1;
    for (Index p = 0; p < count; ++p) add[p] = kept[k][p] && !resolved[p];
    // none beside an edge already placed, one step across the edge either way
    for (int c = 0; c < N; ++c) {
      for (int r = 0; r < M; ++r) {
        const Index p = r + static_cast<Index>(c) * M;
        if (!add[p]) continue;
        const int dr = static_cast<int>(std::round(std::sin(angle[k][p])));
        const int dc = static_cast<int>(std::round(std::cos(angle[k][p])));
        for (int sgn = -1; sgn <= 1; sgn += 2) {
          const int rr = clampIndex(r + sgn * dr, M), cc = clampIndex(c + sgn * dc, N);
          if (E[rr + static_cast<Index>(cc) * M]) add[p] = 2;
        }
      }
    }
    for (Index p = 0; p < count; ++p)
      if (add[p] == 1) E[p] = 1;
  }
  if (missing)
    for (Index p = 0; p < count; ++p)
      if (missing[p]) E[p] = 0;
  if (settings.minLength > 1.0) {
    std::vector<Index> label;
    labelComponents(E, label, M, N);
    std::vector<Index> size(count, 0);
    for (Index p = 0; p < count; ++p)
      if (E[p]) ++size[label[p]];
    for (Index p = 0; p < count; ++p)
      if (E[p] && static_cast<double>(size[label[p]]) < settings.minLength) E[p] = 0;
  }
}
