// SPDX-License-Identifier: BSD-3-Clause
// The Gaussian scale mixture of dydenoise2 (denoise/gsm.h): the impulse
// responses its noise covariance is built from, and what it does to planes
// of white noise and to noise far below the last place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/kernel_path.h"
#include "denoise/denoise_chain.h"
#include "denoise/gsm.h"
#include "forward2d/decompose2d.h"

namespace {

double norm(const double* v, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}

// The responses' norms are the noise gains of the cascade: the detail's
// times the smoothing's is the gain of HOR_DETAIL, scale by scale, when the
// signal is long enough that no response folds at its ends.
TEST(GsmImpulseResponses, TheirNormsAreTheNoiseGains) {
  const int J = 6, L = 12 * (1 << J) + 65;
  std::vector<double> smooth(static_cast<std::size_t>(L) * (J + 2)), detail(static_cast<std::size_t>(L) * (J + 1));
  impulseResponses(J, L, smooth.data(), detail.data());
  std::vector<double> gains(J + 1);
  noiseGains(J + 1, 2, gains.data());
  EXPECT_EQ(norm(smooth.data(), L), 1.0);
  for (int j = 0; j <= J; ++j) {
    const double got = norm(detail.data() + j * L, L) * norm(smooth.data() + j * L, L);
    EXPECT_NEAR(got, gains[j], 1e-13 * gains[j]) << "scale " << j;
  }
}

struct Planes {
  std::vector<double> H, V;
};

// The detail planes of scales 0 ... J - 1 of X (M x N).
std::vector<Planes> cascade(const std::vector<double>& X, int M, int N, int J) {
  const std::size_t n = X.size();
  std::vector<Planes> planes(static_cast<std::size_t>(J), Planes{std::vector<double>(n), std::vector<double>(n)});
  std::vector<double> in = X, low(n);
  for (int j = 0; j < J; ++j) {
    decompose2d(in.data(), low.data(), planes[j].H.data(), planes[j].V.data(), j, M, N);
    in.swap(low);
  }
  return planes;
}

double rms(const std::vector<double>& v) { return norm(v.data(), static_cast<int>(v.size())) / std::sqrt(v.size()); }

// Planes of white noise alone: the model finds no signal in them (C_y is
// the C_w the filters give), so little of the noise is kept at any scale,
// the coarsest (no parents) included: at most a quarter of its rms (0.02
// to 0.16 when this was written). A C_w that missed the correlations
// the frame puts between neighbours, planes or scales would read them as
// signal and keep it (a diagonal one keeps 0.42 to 0.52).
TEST(GsmScale, PlanesOfWhiteNoiseShrinkToLittle) {
  const int M = 256, N = 240, J = 4;
  std::mt19937 random(7);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double sigma = 0.25;
  std::vector<double> X(static_cast<std::size_t>(M) * N);
  for (double& x : X) x = sigma * gauss(random);
  const std::vector<Planes> planes = cascade(X, M, N, J);
  std::vector<double> outH(X.size()), outV(X.size());
  for (int j = 0; j < J; ++j) {
    const bool paired = j < J - 1;
    gsmScale(planes[j].H.data(), planes[j].V.data(), paired ? planes[j + 1].H.data() : nullptr,
             paired ? planes[j + 1].V.data() : nullptr, outH.data(), outV.data(), M, N, j, sigma, StopCheck{});
    EXPECT_LT(rms(outH), 0.25 * rms(planes[j].H)) << "scale " << j;
    EXPECT_LT(rms(outV), 0.25 * rms(planes[j].V)) << "scale " << j;
  }
}

// A plane with strong structure keeps it: a step across the image, noise of
// a fiftieth of its height, keeps nearly all of its energy at scale 0.
TEST(GsmScale, AStrongStepIsKept) {
  const int M = 64, N = 64, J = 2;
  std::mt19937 random(3);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double sigma = 0.02;
  std::vector<double> X(static_cast<std::size_t>(M) * N), clean(X.size());
  for (int c = 0; c < N; ++c)
    for (int r = 0; r < M; ++r) clean[r + c * M] = c >= N / 2 ? 1.0 : 0.0;
  for (std::size_t i = 0; i < X.size(); ++i) X[i] = clean[i] + sigma * gauss(random);
  const std::vector<Planes> noisy = cascade(X, M, N, J), truth = cascade(clean, M, N, J);
  std::vector<double> outH(X.size()), outV(X.size());
  gsmScale(noisy[0].H.data(), noisy[0].V.data(), noisy[1].H.data(), noisy[1].V.data(), outH.data(), outV.data(), M, N,
           0, sigma, StopCheck{});
  double error = 0, energy = 0;
  for (std::size_t i = 0; i < X.size(); ++i) {
    error += (outH[i] - truth[0].H[i]) * (outH[i] - truth[0].H[i]);
    energy += truth[0].H[i] * truth[0].H[i];
  }
  EXPECT_LT(error, 0.01 * energy);
}

// Noise below 1e-150 (the planes of an image in units, at most about 1):
// the planes come back as they are.
TEST(GsmScale, NoiseFarBelowTheLastPlaceLeavesThePlanes) {
  const int M = 20, N = 24;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> X(static_cast<std::size_t>(M) * N);
  for (double& x : X) x = uniform(random);
  const std::vector<Planes> planes = cascade(X, M, N, 2);
  for (const double sigma : {1e-151, 1e-300, 0.0}) {
    std::vector<double> outH(X.size(), -1.0), outV(X.size(), -1.0);
    gsmScale(planes[0].H.data(), planes[0].V.data(), planes[1].H.data(), planes[1].V.data(), outH.data(), outV.data(),
             M, N, 0, sigma, StopCheck{});
    EXPECT_EQ(outH, planes[0].H) << sigma;
    EXPECT_EQ(outV, planes[0].V) << sigma;
  }
}

// A scene with an edge and fine texture under noise, M x N, its planes and
// their estimates at scale 0 (parents from scale 1).
struct Estimate {
  std::vector<double> outH, outV;
};

std::vector<Planes> textureScene(int M, int N, double sigma) {
  std::mt19937 random(11);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> X(static_cast<std::size_t>(M) * N);
  for (int c = 0; c < N; ++c)
    for (int r = 0; r < M; ++r)
      X[r + c * M] = (c > N / 3 ? 0.6 : 0.2) + 0.1 * std::sin(1.7 * r + 0.9 * c) + sigma * gauss(random);
  return cascade(X, M, N, 2);
}

Estimate estimate(const std::vector<Planes>& p, int M, int N, double sigma, bool transposed) {
  Estimate e{std::vector<double>(p[0].H.size()), std::vector<double>(p[0].H.size())};
  if (!transposed) {
    gsmScale(p[0].H.data(), p[0].V.data(), p[1].H.data(), p[1].V.data(), e.outH.data(), e.outV.data(), M, N, 0, sigma,
             StopCheck{});
    return e;
  }
  // The transposed image: its HOR_DETAIL is the transposed VER_DETAIL.
  auto transpose = [&](const std::vector<double>& a) {
    std::vector<double> t(a.size());
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < M; ++r) t[c + r * N] = a[r + c * M];
    return t;
  };
  const std::vector<double> H = transpose(p[0].V), V = transpose(p[0].H), pH = transpose(p[1].V),
                            pV = transpose(p[1].H);
  gsmScale(H.data(), V.data(), pH.data(), pV.data(), e.outV.data(), e.outH.data(), N, M, 0, sigma, StopCheck{});
  // back to M x N
  auto back = [&](const std::vector<double>& t) {
    std::vector<double> a(t.size());
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < M; ++r) a[r + c * M] = t[c + r * N];
    return a;
  };
  e.outH = back(e.outH);
  e.outV = back(e.outV);
  return e;
}

// The rows are estimated several at a time (two on the baseline path, four
// on AVX2): a plane whose height is no multiple of either (37), the widest
// path the processor has gives the baseline's bits, to the last place.
TEST(GsmScale, EveryKernelPathGivesTheSameBits) {
  const int M = 37, N = 29;
  const double sigma = 0.05;
  const std::vector<Planes> p = textureScene(M, N, sigma);
  const KernelPath before = activeKernelPath();
  setKernelPath(KernelPath::kBaseline);
  const Estimate baseline = estimate(p, M, N, sigma, false);
  setKernelPath(widestKernelPath());
  const Estimate widest = estimate(p, M, N, sigma, false);
  setKernelPath(before);
  EXPECT_EQ(widest.outH, baseline.outH) << kernelPathName(widestKernelPath());
  EXPECT_EQ(widest.outV, baseline.outV) << kernelPathName(widestKernelPath());
}

// The model treats rows and columns alike: the transposed planes (H and V
// exchanged) give the transposed estimates, to rounding. A block of rows
// that read past the plane's end, a tail row left out or a lane mixed with
// its neighbour would break this where the last rows become the last
// columns (37 x 29: tails on both sides).
TEST(GsmScale, TransposedPlanesGiveTransposedEstimates) {
  const int M = 37, N = 29;
  const double sigma = 0.05;
  const std::vector<Planes> p = textureScene(M, N, sigma);
  const Estimate direct = estimate(p, M, N, sigma, false), transposed = estimate(p, M, N, sigma, true);
  double largest = 0, difference = 0;
  for (std::size_t i = 0; i < direct.outH.size(); ++i) {
    largest = std::max({largest, std::abs(direct.outH[i]), std::abs(direct.outV[i])});
    difference = std::max({difference, std::abs(direct.outH[i] - transposed.outH[i]),
                           std::abs(direct.outV[i] - transposed.outV[i])});
  }
  EXPECT_GT(largest, 0.01);
  EXPECT_LT(difference, 1e-9 * largest);
}

}  // namespace
