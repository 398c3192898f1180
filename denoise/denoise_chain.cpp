// SPDX-License-Identifier: BSD-3-Clause
#include "denoise/denoise_chain.h"
#include "denoise/statistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/parallel.h"
#include "core/units.h"
#include "denoise/gsm.h"
#include "denoise/plane_pool.h"
#include "denoise/shrink.h"
#include "exact/reconstruct_exact.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"

namespace {

// Octave's 2-norm of a vector: scaled sums of squares, element after element.
class NormAccumulator {
 public:
  void add(double value) {
    const double t = std::abs(value);
    if (scale_ == t) {
      sum_ += 1;
    } else if (scale_ < t) {
      const double r = scale_ / t;
      sum_ *= r * r;
      sum_ += 1;
      scale_ = t;
    } else if (t != 0) {
      const double r = t / scale_;
      sum_ += r * r;
    }
  }
  double value() const { return scale_ * std::sqrt(sum_); }

 private:
  double scale_ = 0;
  double sum_ = 1;
};

double norm2(const std::vector<double>& v) {
  NormAccumulator a;
  for (double x : v) a.add(x);
  return a.value();
}

}  // namespace

// Octave's median of the n values (which it reorders): the middle value, or
// the sum of the two middle ones over 2. NaN for none.
double median(double* values, std::size_t n) {
  if (n == 0) return std::nan("");
  const std::size_t k = (n + 1) / 2;
  std::nth_element(values, values + (k - 1), values + n);
  const double low = values[k - 1];
  if (n % 2 == 1) return low;
  // the next value up is the least of those after the k-th
  const double high = *std::min_element(values + k, values + n);
  return (low + high) / 2;
}

// |mixed[i]| for every i where level[i] is at most the quarter-th smallest of
// level, in order, into the front of quiet (which it reorders), whose count
// it returns; level, mixed and quiet are count long.
std::size_t quietValues(const double* mixed, const double* level, std::size_t count, double* quiet) {
  std::copy(level, level + count, quiet);
  const std::size_t k = std::max<std::size_t>(1, (count + 3) / 4);
  std::nth_element(quiet, quiet + (k - 1), quiet + count);
  const double quarter = quiet[k - 1];
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (level[i] <= quarter) quiet[n++] = std::abs(mixed[i]);
  return n;
}

// The host's BLAS and LAPACK, the libraries its matrix product and eig use,
// so that the patches' estimate has the host's bits: the product of a
// matrix's transpose with itself, and symmetric eigenvalues.
extern "C" void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
                       const double* a, const int* lda, const double* beta, double* c, const int* ldc,
                       std::size_t uploLength, std::size_t transLength);
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info, std::size_t jobzLength, std::size_t uploLength);

namespace {

// Scales 0 ... 20 have their responses made whole (three times 2^j taps at
// most); those beyond have their gains from the autocorrelation's lags.
constexpr int kDirectGainScales = 21;

// The gain of one scale from the squared norms of its smooth response (at
// lag 0) and of its detail response: detail and smooth are norms, as
// norm2 gives them, or square roots of the squared norms.
double gainOf(double detail, double smooth, int dims) {
  if (dims == 2) return detail * smooth;
  if (dims == 3) return detail * std::pow(smooth, 2.0);
  return detail;
}

}  // namespace

void noiseGains(int J, int dims, double* gains) {
  // The taps of H (its first four) and of G (its two nonzero ones).
  const double h[4] = {0.125, 0.375, 0.375, 0.125};
  const double g[2] = {2, -2};
  std::vector<double> smooth(1, 1.0);
  const int direct = std::min(J, kDirectGainScales);
  for (int j = 0; j < direct; ++j) {
    const std::size_t d = std::size_t{1} << j;
    // conv(smooth, [g0, 0 ... 0, g1]) of d + 1 taps
    std::vector<double> detail(smooth.size() + d, 0.0);
    for (std::size_t n = 0; n < smooth.size(); ++n) {
      detail[n] += g[0] * smooth[n];
      detail[n + d] += g[1] * smooth[n];
    }
    gains[j] = gainOf(norm2(detail), norm2(smooth), dims);
    if (j == J - 1) break;
    // conv(smooth, H dilated to spacing d)
    std::vector<double> next(smooth.size() + 3 * d, 0.0);
    for (std::size_t n = 0; n < smooth.size(); ++n)
      for (std::size_t k = 0; k < 4; ++k) next[n + k * d] += h[k] * smooth[n];
    smooth.swap(next);
  }
  if (J <= kDirectGainScales) return;
  // Beyond, the responses would outgrow any memory (three times 2^j taps),
  // so the gains come from the smooth response's autocorrelation at the
  // lags k 2^j (k = 0, 1, 2; none further is nonzero): that of scale j + 1
  // at k 2^(j+1) is the sum over m of H's autocorrelation at m times that
  // of scale j at (2k + m) 2^j.
  const std::size_t d = std::size_t{1} << kDirectGainScales;
  double lag[3];
  for (std::size_t k = 0; k < 3; ++k) {
    double total = 0;
    for (std::size_t n = 0; n + k * d < smooth.size(); ++n) total += smooth[n] * smooth[n + k * d];
    lag[k] = total;
  }
  const double autoH[4] = {20.0 / 64, 15.0 / 64, 6.0 / 64, 1.0 / 64};  // at lags 0 to 3
  for (int j = kDirectGainScales; j < J; ++j) {
    // |G's response|^2 = (g0^2 + g1^2) lag 0 + 2 g0 g1 lag 1
    const double detail2 = (g[0] * g[0] + g[1] * g[1]) * lag[0] + 2 * g[0] * g[1] * lag[1];
    gains[j] = gainOf(std::sqrt(std::max(detail2, 0.0)), std::sqrt(lag[0]), dims);
    double next[3];
    for (int k = 0; k < 3; ++k) {
      double total = 0;
      for (int m = -3; m <= 3; ++m) {
        const int at = std::abs(2 * k + m);
        if (at <= 2) total += autoH[std::abs(m)] * lag[at];
      }
      next[k] = total;
    }
    std::copy(next, next + 3, lag);
  }
}

double noiseLevel2d(const double* X, int M, int N, int J, double patchNoise, const StopCheck& stop) {
  if (M < 2) return 0;  // a single row: nothing to estimate from
  const std::size_t plane = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  const std::size_t rows = static_cast<std::size_t>(M) - 1;
  const std::size_t count = rows * static_cast<std::size_t>(N);
  Plane L = newPlane(plane), H = newPlane(plane), V = newPlane(plane);
  decompose2d(X, L.get(), H.get(), V.get(), 0, M, N);
  // Whole planes, though a row shorter, so that the steps after reuse them.
  Plane mixed = newPlane(plane);
  parallelFor(static_cast<std::size_t>(N), grainFor(static_cast<std::size_t>(M)), [&](std::size_t begin, std::size_t end) {
    for (std::size_t c = begin; c < end; ++c) {
      const double* h = H.get() + c * static_cast<std::size_t>(M);
      double* out = mixed.get() + c * rows;
      for (std::size_t r = 0; r < rows; ++r) {
        double d = h[r + 1] - h[r];
        d *= 2;
        out[r] = d;
      }
    }
  });
  const int top = std::min(3, J);
  if (top > 1) {
    Plane next = newPlane(plane);
    for (int j = 1; j < top; ++j) {
      stopIfRequested(stop);
      decompose2d(L.get(), next.get(), H.get(), V.get(), j, M, N);
      std::swap(L, next);
    }
  }
  L.reset();
  Plane modulus = newPlane(plane);
  parallelFor(static_cast<std::size_t>(N), grainFor(static_cast<std::size_t>(M)), [&](std::size_t begin, std::size_t end) {
    for (std::size_t c = begin; c < end; ++c) {
      const double* h = H.get() + c * static_cast<std::size_t>(M);
      const double* v = V.get() + c * static_cast<std::size_t>(M);
      double* out = modulus.get() + c * rows;
      for (std::size_t r = 0; r < rows; ++r) {
        double m = h[r] * h[r];
        m += v[r] * v[r];
        out[r] = m;
      }
    }
  });
  stopIfRequested(stop);
  V.reset();
  Plane& quiet = H;
  const std::size_t n = quietValues(mixed.get(), modulus.get(), count, quiet.get());
  double sigma = median(quiet.get(), n) / 0.6745 / 8;
  // the lower of the two; NaN (no estimate from patches) is never lower
  if (patchNoise < sigma) sigma = patchNoise;
  return sigma;
}

double patchNoise2d(const double* X, int M, int N) {
  constexpr int side = 5;
  constexpr int width = side * side;
  const double rows = std::max(M - side + 1, 0), columns = std::max(N - side + 1, 0);
  const double stride = std::max(3.0, std::ceil(std::sqrt(rows * columns / 8192)));
  const std::size_t step = static_cast<std::size_t>(stride);
  const std::size_t patchRows = rows >= 1 ? (static_cast<std::size_t>(rows) - 1) / step + 1 : 0;
  const std::size_t patchColumns = columns >= 1 ? (static_cast<std::size_t>(columns) - 1) / step + 1 : 0;
  const std::size_t n = patchRows * patchColumns;
  if (n < 100) return std::nan("");
  // A patch per row of P (n x 25, column-major), its pixels down the
  // patch's columns; each column less its mean.
  std::vector<double> P(n * width);
  const std::size_t height = static_cast<std::size_t>(M);
  for (int q = 0; q < width; ++q) {
    const std::size_t dr = static_cast<std::size_t>(q % side), dc = static_cast<std::size_t>(q / side);
    double* column = P.data() + static_cast<std::size_t>(q) * n;
    for (std::size_t ic = 0; ic < patchColumns; ++ic)
      for (std::size_t ir = 0; ir < patchRows; ++ir)
        column[ir + ic * patchRows] = X[(ir * step + dr) + (ic * step + dc) * height];
    double sum = 0;
    for (std::size_t p = 0; p < n; ++p) sum += column[p];
    const double mean = sum / static_cast<double>(n);
    for (std::size_t p = 0; p < n; ++p) column[p] = column[p] - mean;
  }
  // P' * P over n - 1: its upper triangle from the host's BLAS (dsyrk, as
  // Octave forms the product of a matrix's transpose with itself), mirrored.
  double covariance[width * width];
  const int patches = static_cast<int>(n), order = width;
  const double one = 1, zero = 0;
  dsyrk_("U", "T", &order, &patches, &one, P.data(), &patches, &zero, covariance, &order, 1, 1);
  for (int j = 0; j < width; ++j)
    for (int i = 0; i < j; ++i) covariance[j + i * width] = covariance[i + j * width];
  for (double& c : covariance) c = c / static_cast<double>(n - 1);
  double eigenvalues[width];
  int info = 0;
  int lwork = -1;
  double query = 0;
  dsyev_("N", "U", &order, covariance, &order, eigenvalues, &query, &lwork, &info, 1, 1);
  lwork = std::max(static_cast<int>(query), 3 * width);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dsyev_("N", "U", &order, covariance, &order, eigenvalues, work.data(), &lwork, &info, 1, 1);
  if (info != 0) return std::nan("");
  double lambda = eigenvalues[0];
  for (double e : eigenvalues) lambda = std::min(lambda, e);
  return std::sqrt(std::max(lambda, 0.0)) / (1 - std::sqrt(static_cast<double>(width) / static_cast<double>(n)));
}

double noiseLevel1d(const double* DETAIL, int N, int J, const StopCheck& stop) {
  const std::size_t length = static_cast<std::size_t>(N);
  Plane lowpass = newPlane(length), mixed = newPlane(length), magnitude = newPlane(length);
  decompose1d(DETAIL, lowpass.get(), mixed.get(), 0, N);
  lowpass.reset();
  const double* level = DETAIL + static_cast<std::size_t>(std::min(3, J) - 1) * length;
  for (std::size_t k = 0; k < length; ++k) magnitude[k] = std::abs(level[k]);
  stopIfRequested(stop);
  Plane quiet = newPlane(length);
  const std::size_t n = quietValues(mixed.get(), magnitude.get(), length, quiet.get());
  return median(quiet.get(), n) / 0.6745 / std::sqrt(96.0);
}

std::vector<Plane> enteringLowpasses2d(const double* X, int M, int N, int J, PlanePool& pool,
                                       const StopCheck& stop) {
  std::vector<Plane> entering(static_cast<std::size_t>(J) + 1);
  Plane H = pool.take(), V = pool.take();
  const double* in = X;
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    entering[j + 1] = pool.take();
    decompose2d(in, entering[j + 1].get(), H.get(), V.get(), j, M, N);
    in = entering[j + 1].get();
  }
  pool.give(H);
  pool.give(V);
  return entering;
}

void denoise2d(const double* X, double* Y, int M, int N, int J, const double* noise, int window,
               const StopCheck& stop, DenoiseModel model, double sigma) {
  const std::size_t plane = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  PlanePool pool(plane);
  // The LOWPASS entering each scale j >= 1, made once (entering[j]); each is
  // let go once the details of its scale are made.
  std::vector<Plane> entering = enteringLowpasses2d(X, M, N, J, pool, stop);
  // The LOWPASS rebuilt so far: Y at every other scale, so that scale 0
  // lands in Y, and a plane of the pool between.
  Plane lowpass = std::move(entering[J]);
  const double* Z = lowpass.get();
  Plane parentH, parentV;
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    // The detail step makes the LOWPASS again; it is not kept, and lies in
    // the plane that the shrunk VER_DETAIL overwrites.
    Plane H = pool.take(), V = pool.take(), shrunkV = pool.take();
    decompose2d(j == 0 ? X : entering[j].get(), shrunkV.get(), H.get(), V.get(), j, M, N);
    pool.give(entering[j]);
    Plane shrunkH = pool.take();
    if (model == DenoiseModel::kGsm) {
      gsmScale(H.get(), V.get(), parentH.get(), parentV.get(), shrunkH.get(), shrunkV.get(), M, N, j, sigma, stop);
      pool.give(parentH);
      pool.give(parentV);
      parentH = std::move(H);
      parentV = std::move(V);
    } else {
    const int along = 1 << j;
    const int across = 1 << std::max(j - 1, 0);
    const bool paired = j < J - 1;
    // A little below sqrt(3), the MAP value of the bivariate Laplacian
    // model: on photographs at every noise level it keeps more texture.
    // The coarsest scale has no parent: soft thresholding.
    const double constant = paired ? 1.6 : std::sqrt(2.0);
    const double parentNoise = paired ? noise[j + 1] : 1.0;
    shrinkPlane(H.get(), parentH.get(), shrunkH.get(), M, N, noise[j], parentNoise, across, along, window, constant,
                stop);
    pool.give(parentH);
    parentH = std::move(H);
    shrinkPlane(V.get(), parentV.get(), shrunkV.get(), M, N, noise[j], parentNoise, along, across, window, constant,
                stop);
    pool.give(parentV);
    parentV = std::move(V);
    }
    Plane out = j % 2 == 0 ? Plane() : pool.take();
    double* rebuilt = j % 2 == 0 ? Y : out.get();
    reconstructExact2d(rebuilt, Z, shrunkH.get(), shrunkV.get(), j, M, N);
    pool.give(lowpass);
    lowpass = std::move(out);
    Z = rebuilt;
    pool.give(shrunkH);
    pool.give(shrunkV);
  }
}

namespace {
bool noiseUsable(const std::vector<double>& noise) {
  for (double n : noise)
    if (!(n > 0.0 && std::isfinite(n))) return false;
  return true;
}
}  // namespace

double denoiseImage(const double* X, double* Y, int M, int N, int J, double sigma, int window, bool* noiseOk,
                    const StopCheck& stop, DenoiseModel model) {
  *noiseOk = true;
  const std::size_t plane = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  if (sigma < 0) sigma = noiseLevel2d(X, M, N, J, M < 2 ? std::nan("") : patchNoise2d(X, M, N), stop);
  if (sigma == 0) {
    std::memcpy(Y, X, plane * sizeof(double));
    return sigma;
  }
  std::vector<double> noise(static_cast<std::size_t>(J));
  noiseGains(J, 2, noise.data());
  for (double& n : noise) n = sigma * n;
  if (!noiseUsable(noise)) {
    *noiseOk = false;
    return sigma;
  }
  denoise2d(X, Y, M, N, J, noise.data(), window, stop, model, sigma);
  return sigma;
}

double denoise1d(const double* x, double* y, int N, int J, double sigma, int window, bool* noiseOk,
                 const StopCheck& stop) {
  *noiseOk = true;
  const std::size_t length = static_cast<std::size_t>(N);
  const std::size_t rows = static_cast<std::size_t>(J) * length;
  // Every scale's DETAIL, row j at j * N, and the LOWPASS of scale J-1.
  Plane detail = newPlane(rows), lowpass = newPlane(length), scratch = newPlane(length);
  const double* in = x;
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    double* out = (J - 1 - j) % 2 == 0 ? lowpass.get() : scratch.get();
    decompose1d(in, out, detail.get() + static_cast<std::size_t>(j) * length, j, N);
    in = out;
  }
  if (sigma < 0) sigma = noiseLevel1d(detail.get(), N, J, stop);
  if (sigma == 0) {
    std::memcpy(y, x, length * sizeof(double));
    return sigma;
  }
  std::vector<double> noise(static_cast<std::size_t>(J));
  noiseGains(J, 1, noise.data());
  for (double& n : noise) n = sigma * n;
  if (!noiseUsable(noise)) {
    *noiseOk = false;
    return sigma;
  }
  // Each scale's DETAIL shrunk with its parent, whose response is centred 2^j
  // samples further on; the coarsest scale has no parent.
  Plane shrunk = newPlane(rows);
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    const std::size_t at = static_cast<std::size_t>(j) * length;
    if (j < J - 1)
      shrinkPlane(detail.get() + at, detail.get() + at + length, shrunk.get() + at, 1, N, noise[j], noise[j + 1], 0,
                  1 << j, window, std::sqrt(3.0), stop);
    else
      shrinkPlane(detail.get() + at, nullptr, shrunk.get() + at, 1, N, noise[j], 1.0, 0, 0, window, std::sqrt(2.0),
                  stop);
  }
  detail.reset();
  // The exact inverse from the coarsest scale; the last step lands in y.
  Plane work[2] = {std::move(scratch), newPlane(length)};
  const double* low = lowpass.get();
  int next = 0;
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    double* out = j == 0 ? y : work[next].get();
    reconstructExact1d(out, low, shrunk.get() + static_cast<std::size_t>(j) * length, j, N);
    low = out;
    next ^= 1;
  }
  return sigma;
}

double denoiseInUnits(const double* X, double* Y, std::size_t count, double sigma,
                      const std::function<double(const double* U, double sigmaInUnits)>& route) {
  double top = 0;
  for (std::size_t i = 0; i < count; ++i) top = std::max(top, std::abs(X[i]));
  const int k = unitExponent(top);
  std::vector<double> scaled;
  const double* U = X;
  if (k != 0) {
    scaled.resize(count);
    for (std::size_t i = 0; i < count; ++i) scaled[i] = timesPow2(X[i], -k);
    U = scaled.data();
  }
  // a noise level far above X's values is as good as the largest double
  const double given = sigma;
  if (given >= 0) sigma = std::min(timesPow2(given, -k), DBL_MAX);
  const double used = route(U, sigma);
  scaled.clear();
  scaled.shrink_to_fit();
  if (used == 0) {
    std::memcpy(Y, X, count * sizeof(double));
  } else if (k != 0) {
    for (std::size_t i = 0; i < count; ++i) Y[i] = timesPow2(Y[i], k);
  }
  return given >= 0 ? given : timesPow2(used, k);
}
