// SPDX-License-Identifier: BSD-3-Clause
#include "denoise/denoise_volume.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/parallel.h"
#include "denoise/denoise_chain.h"
#include "denoise/plane_pool.h"
#include "denoise/statistics.h"
#include "exact/reconstruct_exact3d.h"
#include "forward3d/decompose3d.h"

namespace {

// Whole volumes, from the pool of scratch arrays of one size.
using Volume = Plane;
using VolumePool = PlanePool;

// Octave's max(x, s) for a scalar s that is no NaN: x where x >= s, else s
// (so a NaN x gives s).
double maxWithScalar(double x, double s) { return x >= s ? x : s; }

// The first and last index of the window of half-width half around i in
// 0 .. n-1 (half at most n, so nothing overflows).
long long boxFirst(long long i, long long half) { return std::max(i - half, 0LL); }
long long boxLast(long long i, long long half, long long n) { return std::min(i + half, n - 1); }

// A's sums over the window of half-width half along one dimension, in
// place: A holds outer blocks of n lines of inner elements (element (i, k, o)
// at i + k * inner + o * inner * n, k along the dimension). As Octave's
// cumsum along it and the difference of two of its sums: C(0) = A(0),
// C(k) = C(k-1) + A(k), the sum over first .. last C(last) - C(first - 1),
// or C(last) where first is 0.
void boxSumsAlong(double* A, std::size_t inner, std::size_t n, std::size_t outer, long long half) {
  const std::size_t width = std::min<std::size_t>(inner, 256);
  const std::size_t chunks = (inner + width - 1) / width;
  parallelFor(outer * chunks, grainFor(width * n), [&](std::size_t begin, std::size_t end) {
    std::vector<double> cumulative(width * n);
    for (std::size_t unit = begin; unit < end; ++unit) {
      const std::size_t o = unit / chunks, i0 = (unit % chunks) * width;
      const std::size_t i1 = std::min(i0 + width, inner), w = i1 - i0;
      double* block = A + o * inner * n;
      for (std::size_t i = 0; i < w; ++i) cumulative[i] = block[i0 + i];
      for (std::size_t k = 1; k < n; ++k)
        for (std::size_t i = 0; i < w; ++i) cumulative[k * w + i] = cumulative[(k - 1) * w + i] + block[k * inner + i0 + i];
      for (std::size_t k = 0; k < n; ++k) {
        const long long first = boxFirst(static_cast<long long>(k), half);
        const std::size_t last = static_cast<std::size_t>(boxLast(static_cast<long long>(k), half, static_cast<long long>(n)));
        const double* upper = cumulative.data() + last * w;
        double* out = block + k * inner + i0;
        if (first > 0) {
          const double* lower = cumulative.data() + static_cast<std::size_t>(first - 1) * w;
          for (std::size_t i = 0; i < w; ++i) out[i] = upper[i] - lower[i];
        } else {
          for (std::size_t i = 0; i < w; ++i) out[i] = upper[i];
        }
      }
    }
  });
}

// The count of the window of half-width half around each index of 0 .. n-1.
std::vector<double> boxCounts(int n, long long half) {
  std::vector<double> counts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) counts[i] = static_cast<double>(boxLast(i, half, n) - boxFirst(i, half) + 1);
  return counts;
}

// One detail volume shrunk with the bivariate rule over a window^3 box (the
// part inside the volume): with c = child * (1 / childNoise), the mean m of
// c^2 over the box, s = sqrt(max(m - 1, 1e-6)), and p the parent (null: 0)
// at (r - shifts[0], c - shifts[1], p - shifts[2]), the indices clamped, times
// 1 / parentNoise: out = child * max(1 - (constant / s) / sqrt(c^2 + p^2), 0).
// energy is scratch of the volume's size.
void shrinkVolume(const double* child, const double* parent, double* out, int M, int N, int P, double childNoise,
                  double parentNoise, const int shifts[3], int window, double constant, double* energy,
                  const StopCheck& stop) {
  const std::size_t m = static_cast<std::size_t>(M), n = static_cast<std::size_t>(N), p = static_cast<std::size_t>(P);
  const std::size_t page = m * n;
  // A box wider than twice the volume sums the same as one just so wide.
  const long long half = std::min<long long>((window - 1) / 2, std::max({M, N, P}));
  const double childScale = 1 / childNoise;
  const double parentScale = 1 / parentNoise;
  parallelFor(p, grainFor(page), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin * page; i < end * page; ++i) {
      const double y = child[i] * childScale;
      energy[i] = y * y;
    }
  });
  boxSumsAlong(energy, 1, m, n * p, half);
  boxSumsAlong(energy, m, n, p, half);
  stopIfRequested(stop);
  boxSumsAlong(energy, page, p, 1, half);
  stopIfRequested(stop);
  const std::vector<double> rowCounts = boxCounts(M, half), columnCounts = boxCounts(N, half),
                            pageCounts = boxCounts(P, half);
  parallelFor(p, grainFor(page), [&](std::size_t begin, std::size_t end) {
    for (std::size_t pp = begin; pp < end; ++pp) {
      const std::size_t parentPage =
          static_cast<std::size_t>(std::clamp(static_cast<long long>(pp) - shifts[2], 0LL, static_cast<long long>(P) - 1));
      for (std::size_t c = 0; c < n; ++c) {
        const std::size_t parentColumn =
            static_cast<std::size_t>(std::clamp(static_cast<long long>(c) - shifts[1], 0LL, static_cast<long long>(N) - 1));
        const std::size_t at = c * m + pp * page;
        for (std::size_t r = 0; r < m; ++r) {
          const std::size_t i = at + r;
          const double count = ((1 * rowCounts[r]) * columnCounts[c]) * pageCounts[pp];
          const double threshold = constant / std::sqrt(maxWithScalar(energy[i] / count - 1, 1e-6));
          const double y = child[i] * childScale;
          double q = 0;
          if (parent) {
            const std::size_t parentRow =
                static_cast<std::size_t>(std::clamp(static_cast<long long>(r) - shifts[0], 0LL, static_cast<long long>(M) - 1));
            q = parent[parentRow + parentColumn * m + parentPage * page] * parentScale;
          }
          const double modulus = std::sqrt(y * y + q * q);
          out[i] = child[i] * maxWithScalar(1 - threshold / modulus, 0);
        }
      }
    }
  });
  stopIfRequested(stop);
}

}  // namespace

double noiseLevel3d(const double* X, int M, int N, int P, int J, const StopCheck& stop) {
  if (M < 2 || N < 2 || P < 2) return 0;  // a single row, column or page: nothing to estimate from
  const std::size_t m = static_cast<std::size_t>(M), n = static_cast<std::size_t>(N), p = static_cast<std::size_t>(P);
  const std::size_t volume = m * n * p, page = m * n;
  const std::size_t count = (m - 1) * (n - 1) * (p - 1);
  Volume L = newPlane(volume), D1 = newPlane(volume), D2 = newPlane(volume), D3 = newPlane(volume);
  decompose3d(X, L.get(), D1.get(), D2.get(), D3.get(), 0, M, N, P);
  // DETAIL1 less its last row (which the mirror makes zero), differenced
  // along dimension 2 and then 3, times 4; (M-1) x (N-1) x (P-1).
  Volume mixed = newPlane(count);
  parallelFor(p - 1, grainFor(page), [&](std::size_t begin, std::size_t end) {
    for (std::size_t pp = begin; pp < end; ++pp)
      for (std::size_t c = 0; c + 1 < n; ++c) {
        const double* a0 = D1.get() + c * m + pp * page;  // (r, c, p)
        const double* a1 = a0 + page;                     // (r, c, p + 1)
        double* out = mixed.get() + (c + pp * (n - 1)) * (m - 1);
        for (std::size_t r = 0; r + 1 < m; ++r) {
          const double before = a0[r + m] - a0[r];
          const double after = a1[r + m] - a1[r];
          out[r] = 4 * (after - before);
        }
      }
  });
  const int top = std::min(3, J);
  if (top > 1) {
    Volume next = newPlane(volume);
    for (int j = 1; j < top; ++j) {
      stopIfRequested(stop);
      decompose3d(L.get(), next.get(), D1.get(), D2.get(), D3.get(), j, M, N, P);
      std::swap(L, next);
    }
  }
  // The gradient modulus of that scale, its last row, column and page left out.
  Volume modulus = newPlane(count);
  parallelFor(p - 1, grainFor(page), [&](std::size_t begin, std::size_t end) {
    for (std::size_t pp = begin; pp < end; ++pp)
      for (std::size_t c = 0; c + 1 < n; ++c) {
        const std::size_t at = c * m + pp * page;
        const double *d1 = D1.get() + at, *d2 = D2.get() + at, *d3 = D3.get() + at;
        double* out = modulus.get() + (c + pp * (n - 1)) * (m - 1);
        for (std::size_t r = 0; r + 1 < m; ++r) {
          double s = d1[r] * d1[r];
          s = s + d2[r] * d2[r];
          s = s + d3[r] * d3[r];
          out[r] = s;
        }
      }
  });
  stopIfRequested(stop);
  D1.reset();
  D2.reset();
  D3.reset();
  double* quiet = L.get();  // at least count long
  const std::size_t quietCount = quietValues(mixed.get(), modulus.get(), count, quiet);
  return median(quiet, quietCount) / 0.6745 / std::pow(8.0, 1.5);
}

void denoise3d(const double* X, double* Y, int M, int N, int P, int J, const double* noise, int window,
               const StopCheck& stop) {
  const std::size_t volume = static_cast<std::size_t>(M) * static_cast<std::size_t>(N) * static_cast<std::size_t>(P);
  VolumePool pool(volume);
  // The LOWPASS entering each scale j >= 1, made once (entering[j]); each is
  // let go once the details of its scale are made.
  std::vector<Volume> entering(static_cast<std::size_t>(J) + 1);
  {
    Volume D[3] = {pool.take(), pool.take(), pool.take()};
    const double* in = X;
    for (int j = 0; j < J; ++j) {
      stopIfRequested(stop);
      entering[j + 1] = pool.take();
      decompose3d(in, entering[j + 1].get(), D[0].get(), D[1].get(), D[2].get(), j, M, N, P);
      in = entering[j + 1].get();
    }
    for (Volume& d : D) pool.give(d);
  }
  // The LOWPASS rebuilt so far: Y at scale 0, a volume of the pool above it.
  Volume lowpass = std::move(entering[J]);
  const double* Z = lowpass.get();
  Volume parents[3];
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    // The detail step makes the LOWPASS again; it is not kept, and lies in
    // the scratch of the shrinkage.
    Volume D[3] = {pool.take(), pool.take(), pool.take()};
    Volume energy = pool.take();
    decompose3d(j == 0 ? X : entering[j].get(), energy.get(), D[0].get(), D[1].get(), D[2].get(), j, M, N, P);
    pool.give(entering[j]);
    // The parents are scale j + 1's details; the response of scale j + 1 is
    // centred 2^j samples further along its difference than that of scale j,
    // and 2^(j-1) further along its smoothing (1 from scale 1 to scale 0).
    // The coarsest scale has no parent: soft thresholding.
    const bool paired = j < J - 1;
    const double constant = paired ? 2.4 : std::sqrt(2.0);
    const double parentNoise = paired ? noise[j + 1] : 1.0;
    Volume shrunk[3];
    for (int k = 0; k < 3; ++k) {
      int shifts[3];
      for (int& s : shifts) s = 1 << std::max(j - 1, 0);
      shifts[k] = 1 << j;
      shrunk[k] = pool.take();
      shrinkVolume(D[k].get(), paired ? parents[k].get() : nullptr, shrunk[k].get(), M, N, P, noise[j], parentNoise,
                   shifts, window, constant, energy.get(), stop);
      pool.give(parents[k]);
      parents[k] = std::move(D[k]);
    }
    pool.give(energy);
    Volume out = j == 0 ? Volume() : pool.take();
    double* rebuilt = j == 0 ? Y : out.get();
    reconstructExact3d(rebuilt, Z, shrunk[0].get(), shrunk[1].get(), shrunk[2].get(), j, M, N, P);
    pool.give(lowpass);
    lowpass = std::move(out);
    Z = rebuilt;
    for (Volume& s : shrunk) pool.give(s);
  }
}

double denoiseVolume(const double* X, double* Y, int M, int N, int P, int J, double sigma, int window,
                     const StopCheck& stop) {
  const std::size_t volume = static_cast<std::size_t>(M) * static_cast<std::size_t>(N) * static_cast<std::size_t>(P);
  if (sigma < 0) sigma = noiseLevel3d(X, M, N, P, J, stop);
  if (sigma == 0) {
    std::memcpy(Y, X, volume * sizeof(double));
    return sigma;
  }
  std::vector<double> noise(static_cast<std::size_t>(J));
  noiseGains(J, 3, noise.data());
  for (double& g : noise) g = sigma * g;
  denoise3d(X, Y, M, N, P, J, noise.data(), window, stop);
  return sigma;
}
