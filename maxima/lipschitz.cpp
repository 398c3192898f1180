// SPDX-License-Identifier: BSD-3-Clause
// The singularities of dylipschitz1: the cascade of the signal with its
// mirror ahead, the second difference of each scale moved onto the samples,
// the maxima of every scale, the maxima lines followed down from the
// coarsest scale, the lines merged where they end close together and the
// straight-line fit of log2 of their moduli against the scale. The steps
// are the M-file route's in its order; the fit is polyfit's (a QR
// factorisation with column pivoting, Q' * y and a triangular solve, from
// the same LAPACK and BLAS routines), the noise level the median of the
// finest second difference taken as Octave's median takes it (the middle
// element, or the sum of the two middle ones over 2).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "core/parallel.h"
#include "forward1d/decompose1d.h"
#include "maxima/maxima.h"

extern "C" void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau, double* work,
                        const int* lwork, int* info);
extern "C" void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau,
                        double* work, const int* lwork, int* info);
extern "C" void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
                       const int* lda, const double* x, const int* incx, const double* beta, double* y,
                       const int* incy, std::size_t transLength);
extern "C" void dtrtrs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs,
                        const double* a, const int* lda, double* b, const int* ldb, int* info, std::size_t uploLength,
                        std::size_t transLength, std::size_t diagLength);

namespace {
// The DETAIL of scales 0 ... J-1 of x, row j at j * N.
std::vector<double> detailsOf(const double* x, int J, int N) {
  const std::size_t n = static_cast<std::size_t>(N);
  std::vector<double> L(x, x + n), next(n), D(static_cast<std::size_t>(J) * n);
  for (int j = 0; j < J; ++j) {
    decompose1d(L.data(), next.data(), D.data() + static_cast<std::size_t>(j) * n, j, N);
    L.swap(next);
  }
  return D;
}

// The second difference at scale j of v (N samples): decompose1d's DETAIL.
std::vector<double> secondOf(const double* v, int j, int N) {
  std::vector<double> low(static_cast<std::size_t>(N)), second(low.size());
  decompose1d(v, low.data(), second.data(), j, N);
  return second;
}

// The noise gain of the second difference of scales 0 ... J-1: the norm of
// the response to a unit impulse, its squares summed in order.
std::vector<double> noiseGains(int J) {
  const int n = 16 << J;
  std::vector<double> e(static_cast<std::size_t>(n), 0.0);
  e[static_cast<std::size_t>(n / 2 - 1)] = 1;
  const std::vector<double> D = detailsOf(e.data(), J, n);
  std::vector<double> gain(static_cast<std::size_t>(J));
  for (int j = 0; j < J; ++j) {
    const std::vector<double> second = secondOf(D.data() + static_cast<std::size_t>(j) * n, j, n);
    double sum = 0;
    for (double s : second) sum += s * s;
    gain[static_cast<std::size_t>(j)] = std::sqrt(sum);
  }
  return gain;
}

// Octave's median of a nonempty vector without NaN.
double medianOf(std::vector<double> v) {
  const std::size_t n = v.size(), k = (n + 1) / 2;  // k 1-based
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k - 1), v.end());
  const double low = v[k - 1];
  if (n % 2 == 1) return low;
  const double high = *std::min_element(v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return (low + high) / 2;
}

// The slope of polyfit(x, y, 1) over n >= 2 points: vander(x, 2) = [x 1]
// factorised by dgeqp3 (every column free), Q formed by dorgqr, Q' * y by
// dgemv and R \ (Q' * y) by dtrtrs, each with the workspace it asks for,
// the coefficients put back in the pivots' order.
double slopeOf(const std::vector<double>& x, const std::vector<double>& y) {
  const int m = static_cast<int>(x.size()), n = 2, one = 1;
  std::vector<double> A(static_cast<std::size_t>(m) * 2);
  for (int i = 0; i < m; ++i) {
    A[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)];
    A[static_cast<std::size_t>(m + i)] = 1;
  }
  int jpvt[2] = {0, 0}, info = 0, lwork = -1;
  double tau[2] = {0, 0}, size = 0;
  dgeqp3_(&m, &n, A.data(), &m, jpvt, tau, &size, &lwork, &info);
  lwork = std::max(static_cast<int>(size), 1);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dgeqp3_(&m, &n, A.data(), &m, jpvt, tau, work.data(), &lwork, &info);
  const double R[4] = {A[0], 0, A[static_cast<std::size_t>(m)], A[static_cast<std::size_t>(m) + 1]};
  lwork = -1;
  dorgqr_(&m, &n, &n, A.data(), &m, tau, &size, &lwork, &info);
  lwork = std::max(static_cast<int>(size), 1);
  work.assign(static_cast<std::size_t>(lwork), 0.0);
  dorgqr_(&m, &n, &n, A.data(), &m, tau, work.data(), &lwork, &info);
  double b[2] = {0, 0};
  const double alpha = 1, beta = 0;
  dgemv_("T", &m, &n, &alpha, A.data(), &m, y.data(), &one, &beta, b, &one, 1);
  dtrtrs_("U", "N", "N", &n, &one, R, &n, b, &n, &info, 1, 1, 1);
  double p[2] = {0, 0};
  p[jpvt[0] - 1] = b[0];
  p[jpvt[1] - 1] = b[1];
  return p[0];
}

int sign(double v) { return (v > 0) - (v < 0); }
}  // namespace

void lipschitz1d(const double* xIn, int N, const int* scales, int K, double threshold, double minStrength,
                 double noiseLevel, Singularities* found, const StopCheck& stop) {
  const StopScope asked(stop);
  const std::size_t n = static_cast<std::size_t>(N);
  const int units = inputUnits(xIn, n);
  std::vector<double> x(xIn, xIn + n);
  if (units != 0)
    for (double& v : x) v = timesPow2(v, -units);
  if (noiseLevel >= 0) noiseLevel = std::min(timesPow2(noiseLevel, -units), std::numeric_limits<double>::max());

  // the mirror ahead of the signal gives the first samples planes of their own
  const int J = scales[K - 1] + 1;
  const std::size_t pad = std::min(std::size_t{1} << J, n), padded = n + pad;
  std::vector<double> xp(padded);
  for (std::size_t i = 0; i < pad; ++i) xp[i] = x[pad - 1 - i];
  std::copy(x.begin(), x.end(), xp.begin() + static_cast<std::ptrdiff_t>(pad));
  const std::vector<double> D = detailsOf(xp.data(), J, static_cast<int>(padded));
  stopIfRequested(stop);
  const std::vector<double> gain = noiseGains(J);
  double sigma = noiseLevel;
  if (noiseLevel < 0) {
    const std::vector<double> finest = secondOf(D.data(), 0, static_cast<int>(padded));
    std::vector<double> magnitudes;
    for (std::size_t i = pad; i + 2 < padded; ++i) magnitudes.push_back(std::abs(finest[i]));
    sigma = medianOf(magnitudes) / 0.6745 / gain[0];
  }
  // every scale's second difference moved onto the samples: y(k) =
  // v(k + pad - s), the half sample the mean of two neighbours
  const std::size_t k0 = static_cast<std::size_t>(K);
  std::vector<double> W(k0 * n);
  parallelFor(k0, grainFor(8 * padded), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const int j = scales[k];
      const std::vector<double> second = secondOf(D.data() + static_cast<std::size_t>(j) * padded, j,
                                                  static_cast<int>(padded));
      const double s = std::ldexp(1.0, j) - 0.5 + std::ldexp(1.0, j - 1);
      const double whole = std::floor(s);
      const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(whole), last = static_cast<std::ptrdiff_t>(padded);
      for (std::size_t i = 0; i < n; ++i) {
        const std::ptrdiff_t at = std::min(std::max(static_cast<std::ptrdiff_t>(i + 1 + pad) - shift, std::ptrdiff_t{1}), last);
        double y = second[static_cast<std::size_t>(at - 1)];
        if (s > whole) {
          const std::ptrdiff_t prev = std::min(std::max(at - 1, std::ptrdiff_t{1}), last);
          y = 0.5 * (y + second[static_cast<std::size_t>(prev - 1)]);
        }
        W[k * n + i] = y;
      }
    }
  });
  auto w = [&](std::size_t k, std::size_t i1) { return W[k * n + i1 - 1]; };  // i1 1-based
  // local maxima of every scale (1-based positions)
  std::vector<std::vector<std::size_t>> peak(k0);
  for (std::size_t k = 0; k < k0; ++k)
    for (std::size_t i = 2; i + 1 <= n; ++i) {
      const double m = std::abs(w(k, i));
      if (m > std::abs(w(k, i - 1)) && m >= std::abs(w(k, i + 1))) peak[k].push_back(i);
    }
  std::vector<double> noiseAt(k0);
  for (std::size_t k = 0; k < k0; ++k)
    noiseAt[k] = threshold * sigma * gain[static_cast<std::size_t>(scales[k])];
  {
    std::vector<std::size_t>& top = peak[k0 - 1];
    if (top.empty()) return;
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t p : top) largest = std::max(largest, std::abs(w(k0 - 1, p)));
    const double floorValue = std::max(noiseAt[k0 - 1], minStrength * largest);
    std::vector<std::size_t> kept;
    for (std::size_t p : top)
      if (std::abs(w(k0 - 1, p)) > floorValue) kept.push_back(p);
    top.swap(kept);
    if (top.empty()) return;
  }
  // lines from the coarsest scale down to the nearest maximum of the same
  // sign within the cone of each scale
  const std::size_t nLines = peak[k0 - 1].size();
  std::vector<std::size_t> where(k0 * nLines, 0);  // where[k * nLines + l]
  for (std::size_t l = 0; l < nLines; ++l) where[(k0 - 1) * nLines + l] = peak[k0 - 1][l];
  for (std::size_t k = k0 - 1; k-- > 0;) {
    const double reach = std::ldexp(1.0, scales[k] + 1);
    for (std::size_t l = 0; l < nLines; ++l) {
      const std::size_t here = where[(k + 1) * nLines + l];
      if (here == 0) continue;
      const int wanted = sign(w(k + 1, here));
      std::size_t best = 0;
      double bestDistance = 0;
      for (std::size_t c : peak[k]) {
        const double distance = std::abs(static_cast<double>(c) - static_cast<double>(here));
        if (!(distance <= reach) || sign(w(k, c)) != wanted) continue;
        if (best == 0 || distance < bestDistance) {
          best = c;
          bestDistance = distance;
        }
      }
      where[k * nLines + l] = best;
    }
  }
  // each line as far down as it stands clear of the noise all the way
  // (clearTo 1-based into the scales)
  std::vector<std::size_t> clearTo(nLines);
  for (std::size_t l = 0; l < nLines; ++l) {
    std::size_t k = k0;  // 1-based
    while (k >= 1 && where[(k - 1) * nLines + l] > 0 && std::abs(w(k - 1, where[(k - 1) * nLines + l])) > noiseAt[k - 1])
      --k;
    clearTo[l] = k + 1;
  }
  std::vector<std::size_t> lines;
  for (std::size_t l = 0; l < nLines; ++l)
    if (clearTo[l] + 1 <= k0) lines.push_back(l);  // at least two scales
  if (lines.empty()) return;
  auto endOf = [&](std::size_t l) { return where[(clearTo[l] - 1) * nLines + l]; };
  std::stable_sort(lines.begin(), lines.end(), [&](std::size_t a, std::size_t b) { return endOf(a) < endOf(b); });
  // lines that end close together belong to one singularity (the lobes of
  // a step, a cusp or a Dirac)
  const std::size_t count = lines.size();
  std::vector<std::size_t> group(count, 1);
  for (std::size_t i = 1; i < count; ++i) {
    const double reachBefore = std::ldexp(1.0, scales[clearTo[lines[i - 1]] - 1] + 1);
    const double reachHere = std::ldexp(1.0, scales[clearTo[lines[i]] - 1] + 1);
    const double gap = static_cast<double>(endOf(lines[i])) - static_cast<double>(endOf(lines[i - 1]));
    group[i] = group[i - 1] + (gap > std::max(reachBefore, reachHere) ? 1 : 0);
  }
  const double margin = std::ldexp(1.0, scales[0] + 1);
  for (std::size_t first = 0; first < count;) {
    std::size_t last = first;
    while (last < count && group[last] == group[first]) ++last;
    std::size_t finest = k0;
    for (std::size_t i = first; i < last; ++i) finest = std::min(finest, clearTo[lines[i]]);
    std::vector<double> modulus(k0, 0.0);
    for (std::size_t k = finest; k <= k0; ++k) {
      double largest = -std::numeric_limits<double>::infinity();
      for (std::size_t i = first; i < last; ++i) {
        const std::size_t at = where[(k - 1) * nLines + lines[i]];
        if (at > 0) largest = std::max(largest, std::abs(w(k - 1, at)));
      }
      modulus[k - 1] = largest;
    }
    std::vector<std::size_t> ends;
    for (std::size_t i = first; i < last; ++i)
      if (clearTo[lines[i]] == finest) ends.push_back(where[(finest - 1) * nLines + lines[i]]);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    const std::size_t firstLine = lines[first];
    first = last;
    // the mirrored extension makes a kink of every slope at the two ends
    bool nearEnd = false;
    for (std::size_t e : ends)
      nearEnd = nearEnd || static_cast<double>(e) <= margin || static_cast<double>(e) > static_cast<double>(N) - margin;
    if (nearEnd) continue;
    std::vector<double> js, logs;
    for (std::size_t k = finest; k <= k0; ++k) {
      js.push_back(scales[k - 1]);
      logs.push_back(std::log2(modulus[k - 1]));
    }
    const double slope = slopeOf(js, logs);
    // where the lines end: the strongest end, or the middle of the two
    // strongest when they are nearly equal (the two lobes of a step)
    std::vector<std::size_t> order(ends.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return std::abs(w(finest - 1, ends[a])) > std::abs(w(finest - 1, ends[b]));
    });
    const double weight1 = std::abs(w(finest - 1, ends[order[0]]));
    if (ends.size() > 1 && std::abs(w(finest - 1, ends[order[1]])) > 0.8 * weight1)
      found->pos.push_back((static_cast<double>(ends[order[0]]) + static_cast<double>(ends[order[1]])) / 2);
    else
      found->pos.push_back(static_cast<double>(ends[order[0]]));
    found->alpha.push_back(slope);
    found->finest.push_back(static_cast<double>(finest));
    for (std::size_t k = 0; k < k0; ++k) {
      found->where.push_back(static_cast<double>(where[k * nLines + firstLine]));
      found->modulus.push_back(k + 1 >= finest ? timesPow2(modulus[k], units) : 0.0);
    }
  }
}
