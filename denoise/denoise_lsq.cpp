// SPDX-License-Identifier: BSD-3-Clause
#include "denoise/denoise_lsq.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "core/filters.h"
#include "core/parallel.h"
#include "denoise/denoise_chain.h"
#include "denoise/plane_pool.h"
#include "denoise/shrink.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "solve/cgls.h"
#include "solve/operators.h"

std::vector<double> noiseLevels(int J, int dims, double sigma) {
  std::vector<double> noise(static_cast<std::size_t>(J));
  noiseGains(J, dims, noise.data());
  for (double& n : noise) n = sigma * n;
  return noise;
}

void refine1d(const double* x, double* y, int N, int J, const double* noise, int window, double iterations,
              const StopCheck& stop) {
  const std::size_t n = static_cast<std::size_t>(N);
  const std::size_t scales = static_cast<std::size_t>(J);
  // The DETAIL rows (row j at j * N) and the LOWPASS of scale J-1, as denoise1d makes them.
  std::vector<double> detail(scales * n), low(n), next(n), shrunk(n);
  const double* in = x;
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    decompose1d(in, next.data(), detail.data() + static_cast<std::size_t>(j) * n, j, N);
    std::swap(low, next);
    in = low.data();
  }
  // c as Cascade1Operator orders it: the LOWPASS, then the J x N DETAIL.
  std::vector<double> c(n * (scales + 1));
  std::copy(low.begin(), low.end(), c.begin());
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    const std::size_t at = static_cast<std::size_t>(j) * n;
    if (j < J - 1)
      shrinkPlane(detail.data() + at, detail.data() + at + n, shrunk.data(), 1, N, noise[j], noise[j + 1], 0, 1 << j,
                  window, std::sqrt(3.0), stop);
    else
      shrinkPlane(detail.data() + at, nullptr, shrunk.data(), 1, N, noise[j], 1.0, 0, 0, window, std::sqrt(2.0), stop);
    for (std::size_t k = 0; k < n; ++k) c[n + static_cast<std::size_t>(j) + k * scales] = shrunk[k];
  }
  detail.clear();
  detail.shrink_to_fit();
  const Cascade1Operator W(N, J, stop);
  cgls(W, c.data(), y, 0.0, iterations, false, stop);
}

namespace {

using Pool = PlanePool;

constexpr std::size_t kRange = std::size_t{1} << 20;

// a[i] = a[i] - alpha * b[i] (alpha 1: a[i] - b[i])
void subtractScaled(double* a, double alpha, const double* b, std::size_t n) {
  parallelFor(n, kRange, [&](std::size_t begin, std::size_t end) {
    if (alpha == 1.0)
      for (std::size_t i = begin; i < end; ++i) a[i] = a[i] - b[i];
    else
      for (std::size_t i = begin; i < end; ++i) a[i] = a[i] - alpha * b[i];
  });
}

// The cascade of an M x N image scale by scale, and the transpose step of
// each scale.
class Scales2 {
 public:
  Scales2(int M, int N, int J, Pool& pool, const StopCheck& stop) : M_(M), N_(N), J_(J), pool_(pool), stop_(stop) {
    for (int j = 0; j < J; ++j) {
      hRows_.emplace_back(filterH5, j, N);
      gRows_.emplace_back(filterG5, j, N);
      hColumns_.emplace_back(filterH5, j, M);
      gColumns_.emplace_back(filterG5, j, M);
    }
  }
  std::size_t plane() const { return static_cast<std::size_t>(M_) * static_cast<std::size_t>(N_); }

  // The LOWPASS entering scale j of the cascade of X, into a plane of the pool.
  Plane enteringOf(const double* X, int j) {
    Plane L = pool_.take();
    std::copy(X, X + plane(), L.get());
    Plane next = pool_.take(), H = pool_.take(), V = pool_.take();
    for (int i = 0; i < j; ++i) {
      stopIfRequested(stop_);
      decompose2d(L.get(), next.get(), H.get(), V.get(), i, M_, N_);
      std::swap(L, next);
    }
    pool_.give(next);
    pool_.give(H);
    pool_.give(V);
    return L;
  }

  // Visits the detail planes of every scale of the cascade of X, from
  // scale 0, as visit(j, H, V), then returns its LOWPASS of scale J-1.
  template <class Visit>
  Plane cascade(const double* X, Visit visit) {
    Plane L = pool_.take(), next = pool_.take(), H = pool_.take(), V = pool_.take();
    const double* in = X;
    for (int j = 0; j < J_; ++j) {
      stopIfRequested(stop_);
      decompose2d(in, next.get(), H.get(), V.get(), j, M_, N_);
      visit(j, H.get(), V.get());
      std::swap(L, next);
      in = L.get();
    }
    pool_.give(next);
    pool_.give(H);
    pool_.give(V);
    return L;
  }

  // Z = W_j' (Z, H, V): the transpose of the forward step of scale j.
  void adjointStep(double* Z, const double* H, const double* V, int j) {
    Plane down = pool_.take();
    const std::size_t rows = static_cast<std::size_t>(M_), columns = static_cast<std::size_t>(N_);
    hColumns_[j].alongColumns(Z, down.get(), columns, false);
    hRows_[j].alongRows(down.get(), Z, rows, false);
    gColumns_[j].alongColumns(V, Z, columns, true);
    gRows_[j].alongRows(H, Z, rows, true);
    pool_.give(down);
  }

 private:
  int M_, N_, J_;
  Pool& pool_;
  StopCheck stop_;
  std::vector<AxisTranspose> hRows_, gRows_, hColumns_, gColumns_;
};

}  // namespace

void refine2d(const double* X, double* Y, int M, int N, int J, const double* noise, int window, double iterations,
              const StopCheck& stop) {
  if (!(iterations >= 1)) return;
  const std::size_t P = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  Pool pool(P);
  Scales2 W(M, N, J, pool, stop);
  const bool keep = iterations > 1;
  // The residual c - W Y: its LOWPASS, then HOR and VER of each scale
  // (kept only for more than one step).
  std::vector<Plane> residual(keep ? static_cast<std::size_t>(2 * J + 1) : 0);
  // The LOWPASS entering each scale j >= 1 of X, made once; each let go
  // once its scale is done.
  std::vector<Plane> entering = enteringLowpasses2d(X, M, N, J, pool, stop);
  // The gradient W'(c - W Y), from the coarsest scale down: each scale's
  // details of X shrunk as denoise2d shrinks them, less those of Y.
  Plane gradient = std::move(entering[J]);
  {
    Plane low = W.enteringOf(Y, J);
    subtractScaled(gradient.get(), 1.0, low.get(), P);
    pool.give(low);
  }
  if (keep) {
    residual[0] = pool.take();
    std::copy(gradient.get(), gradient.get() + P, residual[0].get());
  }
  Plane parentH, parentV;
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    Plane H = pool.take(), V = pool.take(), shrunkH = pool.take(), shrunkV = pool.take();
    decompose2d(j == 0 ? X : entering[j].get(), shrunkV.get(), H.get(), V.get(), j, M, N);
    pool.give(entering[j]);
    const int along = 1 << j;
    const int across = 1 << std::max(j - 1, 0);
    const bool paired = j < J - 1;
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
    {
      Plane low = W.enteringOf(Y, j);
      Plane next = pool.take(), h = pool.take(), v = pool.take();
      decompose2d(low.get(), next.get(), h.get(), v.get(), j, M, N);
      pool.give(low);
      pool.give(next);
      subtractScaled(shrunkH.get(), 1.0, h.get(), P);
      subtractScaled(shrunkV.get(), 1.0, v.get(), P);
      pool.give(h);
      pool.give(v);
    }
    W.adjointStep(gradient.get(), shrunkH.get(), shrunkV.get(), j);
    if (keep) {
      residual[1 + j] = std::move(shrunkH);
      residual[1 + J + j] = std::move(shrunkV);
    } else {
      pool.give(shrunkH);
      pool.give(shrunkV);
    }
  }
  pool.give(parentH);
  pool.give(parentV);
  double gamma = blockDot(gradient.get(), gradient.get(), P);
  // For one step the direction is the gradient itself.
  Plane direction;
  if (keep) {
    direction = pool.take();
    std::copy(gradient.get(), gradient.get() + P, direction.get());
  } else {
    direction = std::move(gradient);
  }
  double done = 0;
  while (std::sqrt(gamma) > 0 && done < iterations) {
    stopIfRequested(stop);
    // |W p|^2 over the LOWPASS and every detail plane
    double image = 0;
    Plane low = W.cascade(direction.get(), [&](int, const double* H, const double* V) {
      image += blockDot(H, H, P);
      image += blockDot(V, V, P);
    });
    image += blockDot(low.get(), low.get(), P);
    pool.give(low);
    const double alpha = gamma / image;
    if (!std::isfinite(alpha)) break;
    const double* p = direction.get();
    parallelFor(P, kRange, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) Y[i] = Y[i] + alpha * p[i];
    });
    done = done + 1;
    if (done >= iterations) break;  // the rest would serve nothing
    // residual -= alpha W p, then gradient = W' residual
    low = W.cascade(direction.get(), [&](int j, const double* H, const double* V) {
      subtractScaled(residual[1 + j].get(), alpha, H, P);
      subtractScaled(residual[1 + J + j].get(), alpha, V, P);
    });
    subtractScaled(residual[0].get(), alpha, low.get(), P);
    pool.give(low);
    std::copy(residual[0].get(), residual[0].get() + P, gradient.get());
    for (int j = J - 1; j >= 0; --j) W.adjointStep(gradient.get(), residual[1 + j].get(), residual[1 + J + j].get(), j);
    const double next = blockDot(gradient.get(), gradient.get(), P);
    const double beta = next / gamma;
    double* d = direction.get();
    const double* g = gradient.get();
    parallelFor(P, kRange, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) d[i] = g[i] + beta * d[i];
    });
    gamma = next;
  }
}
