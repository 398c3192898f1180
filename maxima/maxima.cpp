// SPDX-License-Identifier: BSD-3-Clause
// The modulus maxima of dymaxima1 and dymaxima2: the forward steps scale
// after scale, and on each scale the operations of the toolbox's M-file
// route in its order (the detail planes moved onto the pixels, the modulus,
// the suppression of non-maxima along the gradient), so that the results
// are that route's bit for bit.

#include "maxima/maxima.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/parallel.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"

int inputUnits(const double* X, std::size_t count) {
  double top = 0;
  for (std::size_t i = 0; i < count; ++i) top = std::max(top, std::abs(X[i]));
  return unitExponent(top);
}

namespace {
std::vector<double> inUnits(const double* X, std::size_t count, int k) {
  std::vector<double> U(X, X + count);
  if (k != 0)
    for (double& u : U) u = timesPow2(u, -k);
  return U;
}

// An index clamped to 0 ... n-1.
std::ptrdiff_t clampIndex(std::ptrdiff_t i, std::ptrdiff_t n) { return std::min(std::max(i, std::ptrdiff_t{0}), n - 1); }

// Q(r, c) = P(r - sr, c - sc), the half sample the mean of two neighbours,
// the rows first, then the columns of that, edge samples held (the M-file's
// shift of each axis in turn). sr and sc are whole numbers or halves.
void shiftPlane(const double* P, double* Q, double sr, double sc, int M, int N) {
  const double wr = std::floor(sr), wc = std::floor(sc);
  const bool halfR = sr > wr, halfC = sc > wc;
  const std::ptrdiff_t shiftR = static_cast<std::ptrdiff_t>(std::min(wr, 4.0e9));
  const std::ptrdiff_t shiftC = static_cast<std::ptrdiff_t>(std::min(wc, 4.0e9));
  const std::size_t rows = static_cast<std::size_t>(M);
  parallelFor(static_cast<std::size_t>(N), grainFor(4 * rows), [&](std::size_t begin, std::size_t end) {
    // the rows' shift of one column of P, as the first pass gives it
    auto rowShifted = [&](std::ptrdiff_t column, std::ptrdiff_t r) {
      const double* p = P + static_cast<std::size_t>(column) * rows;
      const double here = p[clampIndex(r - shiftR, M)];
      return halfR ? 0.5 * (here + p[clampIndex(r - shiftR - 1, M)]) : here;
    };
    for (std::size_t c = begin; c < end; ++c) {
      const std::ptrdiff_t ca = clampIndex(static_cast<std::ptrdiff_t>(c) - shiftC, N);
      const std::ptrdiff_t cb = clampIndex(static_cast<std::ptrdiff_t>(c) - shiftC - 1, N);
      double* q = Q + c * rows;
      for (std::ptrdiff_t r = 0; r < M; ++r) {
        const double here = rowShifted(ca, r);
        q[r] = halfC ? 0.5 * (here + rowShifted(cb, r)) : here;
      }
    }
  });
}

// MOD sampled at the 1-based point (r, c), linear between the four pixels
// around it, the point held inside the image.
double sampleBilinear(const double* P, double r, double c, int M, int N) {
  r = std::min(std::max(r, 1.0), static_cast<double>(M));
  c = std::min(std::max(c, 1.0), static_cast<double>(N));
  double r0 = std::min(std::floor(r), static_cast<double>(M - 1));
  double c0 = std::min(std::floor(c), static_cast<double>(N - 1));
  if (M == 1) r0 = 1;
  if (N == 1) c0 = 1;
  const double fr = r - r0, fc = c - c0;
  const double r1 = std::min(r0 + 1, static_cast<double>(M)), c1 = std::min(c0 + 1, static_cast<double>(N));
  auto at = [&](double rr, double cc) {
    return P[static_cast<std::size_t>(rr - 1) + static_cast<std::size_t>(cc - 1) * static_cast<std::size_t>(M)];
  };
  return (1 - fr) * ((1 - fc) * at(r0, c0) + fc * at(r0, c1)) + fr * ((1 - fc) * at(r1, c0) + fc * at(r1, c1));
}

// The maxima of one scale: a pixel whose modulus exceeds floorValue, is
// larger than the modulus one pixel ahead along the gradient and at least
// the one behind; a neighbour outside the image is lower than any modulus.
void suppressNonMaxima(const double* MOD, const double* GX, const double* GY, double floorValue, std::uint8_t* keep,
                       int M, int N) {
  const std::size_t rows = static_cast<std::size_t>(M);
  const double inf = std::numeric_limits<double>::infinity();
  parallelFor(static_cast<std::size_t>(N), grainFor(16 * rows), [&](std::size_t begin, std::size_t end) {
    for (std::size_t c = begin; c < end; ++c) {
      for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t i = r + c * rows;
        double len = std::sqrt(GX[i] * GX[i] + GY[i] * GY[i]);
        if (len == 0) len = 1;
        const double ux = GX[i] / len, uy = GY[i] / len;
        const double R = static_cast<double>(r + 1), C = static_cast<double>(c + 1);
        const double ra = R + uy, ca = C + ux, rb = R - uy, cb = C - ux;
        auto outside = [&](double rr, double cc) { return rr < 1 || rr > M || cc < 1 || cc > N; };
        const double ahead = outside(ra, ca) ? -inf : sampleBilinear(MOD, ra, ca, M, N);
        const double behind = outside(rb, cb) ? -inf : sampleBilinear(MOD, rb, cb, M, N);
        keep[i] = MOD[i] > floorValue && MOD[i] > ahead && MOD[i] >= behind;
      }
    }
  });
}
}  // namespace

void maxima2d(const double* X, double* LOWPASS, int J, double threshold, int M, int N, MaximaLists* lists,
              const StopCheck& stop) {
  const StopScope asked(stop);
  const std::size_t count = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  const int k = inputUnits(X, count);
  std::vector<double> L = inUnits(X, count, k);
  std::vector<double> next(J > 0 ? count : 0), H(next.size()), V(next.size()), GX(next.size()), GY(next.size()),
      MOD(next.size());
  std::vector<std::uint8_t> keep(next.size());
  lists->counts.assign(static_cast<std::size_t>(J), 0);
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    decompose2d(L.data(), next.data(), H.data(), V.data(), j, M, N);
    const double d = std::ldexp(1.0, j);
    shiftPlane(H.data(), GX.data(), (d - 1) / 2, d - 0.5, M, N);
    shiftPlane(V.data(), GY.data(), d - 0.5, (d - 1) / 2, M, N);
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < count; ++i) {
      MOD[i] = std::sqrt(GX[i] * GX[i] + GY[i] * GY[i]);
      top = std::max(top, MOD[i]);
    }
    suppressNonMaxima(MOD.data(), GX.data(), GY.data(), threshold * top, keep.data(), M, N);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!keep[i]) continue;
      ++kept;
      lists->where.push_back(static_cast<double>(i + 1));
      lists->first.push_back(timesPow2(GX[i], k));
      lists->second.push_back(timesPow2(GY[i], k));
    }
    lists->counts[static_cast<std::size_t>(j)] = static_cast<double>(kept);
    L.swap(next);
  }
  for (std::size_t i = 0; i < count; ++i) LOWPASS[i] = timesPow2(L[i], k);
}

void maxima1d(const double* x, double* LOWPASS, int J, double threshold, int N, MaximaLists* lists,
              const StopCheck& stop) {
  const std::size_t n = static_cast<std::size_t>(N);
  const int k = inputUnits(x, n);
  std::vector<double> L = inUnits(x, n, k);
  std::vector<double> next(J > 0 ? n : 0), G(next.size()), m(next.size());
  std::vector<std::uint8_t> inner(next.size()), peak(next.size());
  const double inf = std::numeric_limits<double>::infinity();
  lists->counts.assign(static_cast<std::size_t>(J), 0);
  for (int j = 1; j <= J; ++j) {
    stopIfRequested(stop);
    decompose1d(L.data(), next.data(), G.data(), j - 1, N);
    double top = -inf;
    for (std::size_t i = 0; i < n; ++i) {
      m[i] = std::abs(G[i]);
      top = std::max(top, m[i]);
    }
    if (N >= 3) {
      auto before = [&](std::size_t i) { return i == 0 ? -inf : m[i - 1]; };
      auto after = [&](std::size_t i) { return i + 1 == n ? -inf : m[i + 1]; };
      for (std::size_t i = 0; i < n; ++i) inner[i] = m[i] > before(i) && m[i] >= after(i);
      // and the other sample of a peak two samples wide, within 1 % of it
      for (std::size_t i = 0; i < n; ++i) {
        const bool innerAfter = i + 1 < n && inner[i + 1], innerBefore = i > 0 && inner[i - 1];
        const bool twin = (m[i] >= 0.99 * after(i) && innerAfter && m[i] >= before(i)) ||
                          (m[i] >= 0.99 * before(i) && innerBefore && m[i] >= after(i));
        peak[i] = inner[i] || twin;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) peak[i] = m[i] == top;
    }
    const double floorValue = threshold * top;
    const double offset = std::ldexp(1.0, j - 1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!(peak[i] && m[i] > floorValue)) continue;
      ++kept;
      lists->where.push_back(static_cast<double>(i + 1) + offset - 0.5);
      lists->first.push_back(timesPow2(G[i], k));
    }
    lists->counts[static_cast<std::size_t>(j - 1)] = static_cast<double>(kept);
    L.swap(next);
  }
  for (std::size_t i = 0; i < n; ++i) LOWPASS[i] = timesPow2(L[i], k);
}
