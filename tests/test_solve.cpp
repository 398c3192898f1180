// SPDX-License-Identifier: BSD-3-Clause
// The conjugate gradients of the least squares rebuilds (solve/): each
// operator's adjoint is its transpose, at sizes where the mirror folds the
// taps back onto the line several times; the sums give the same bits
// whatever the thread count; a stop request ends the iteration; the units
// of dyfrommaxima1/2 as the toolbox picks them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/parallel.h"
#include "solve/cgls.h"
#include "solve/operators.h"

namespace {

std::vector<double> randomVector(std::mt19937_64& rng, std::size_t n) {
  std::normal_distribution<double> normal;
  std::vector<double> v(n);
  for (double& x : v) x = normal(rng);
  return v;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  long double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += static_cast<long double>(a[i]) * b[i];
  return static_cast<double>(s);
}

// <W x, c> = <x, W' c> to rounding.
void expectTranspose(const LinearOperator& W, std::mt19937_64& rng, const char* what) {
  const std::vector<double> x = randomVector(rng, W.unknowns()), c = randomVector(rng, W.measurements());
  std::vector<double> Wx(W.measurements()), Wtc(W.unknowns());
  W.forward(x.data(), Wx.data());
  W.adjoint(c.data(), Wtc.data());
  const double a = dot(Wx, c), b = dot(x, Wtc);
  EXPECT_NEAR(a, b, 1e-12 * (std::fabs(a) + std::sqrt(dot(Wx, Wx) * dot(c, c)))) << what;
}

// Some distinct samples of n, in order.
std::vector<std::size_t> someOf(std::mt19937_64& rng, std::size_t n, std::size_t count) {
  std::vector<std::size_t> all;
  for (std::size_t k = 0; k < n; ++k)
    if (std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) < count) all.push_back(k);
  return all;
}

TEST(Solve, EveryAdjointIsItsOperatorsTranspose) {
  std::mt19937_64 rng(7);
  const StopCheck never;
  // signals: scales up to ones whose taps lie several lengths apart
  for (const int N : {1, 2, 5, 37, 300})
    for (const int J : {1, 3, 9}) {
      const std::string what = "signal N=" + std::to_string(N) + " J=" + std::to_string(J);
      expectTranspose(Cascade1Operator(N, J, never), rng, (what + ", cascade").c_str());
      std::vector<std::vector<std::size_t>> index;
      for (int j = 0; j < J; ++j) index.push_back(someOf(rng, static_cast<std::size_t>(N), 4));
      expectTranspose(Maxima1Operator(N, J, index, never), rng, (what + ", maxima").c_str());
    }
  const int shapes[][2] = {{1, 1}, {1, 9}, {5, 3}, {17, 12}, {40, 33}};
  for (const auto& shape : shapes)
    for (const int J : {1, 2, 6}) {
      const int M = shape[0], N = shape[1];
      const std::string what = std::to_string(M) + "x" + std::to_string(N) + " J=" + std::to_string(J);
      expectTranspose(Cascade2Operator(M, N, J, never), rng, (what + ", cascade").c_str());
      std::vector<std::vector<std::size_t>> index;
      for (int j = 0; j < J; ++j) index.push_back(someOf(rng, static_cast<std::size_t>(M) * N, 20));
      expectTranspose(Maxima2Operator(M, N, J, index, never), rng, (what + ", maxima").c_str());
    }
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Solve, TheBitsDoNotDependOnTheThreads) {
  std::mt19937_64 rng(8);
  const StopCheck never;
  const int M = 300, N = 260, J = 3;
  const Cascade2Operator W(M, N, J, never);
  const std::vector<double> c = randomVector(rng, W.measurements()), start = randomVector(rng, W.unknowns());
  std::vector<double> reference;
  double referenceDot = 0;
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    const ThreadScope scope(threads);
    std::vector<double> x = start;
    const CglsInfo info = cgls(W, c.data(), x.data(), 0, 4, true, never);
    const double d = blockDot(c.data(), c.data(), c.size());
    EXPECT_EQ(info.iterations, 4);
    if (threads == 1) {
      reference = x;
      referenceDot = d;
    } else {
      EXPECT_TRUE(sameBits(x, reference)) << threads << " threads";
      EXPECT_EQ(std::memcmp(&d, &referenceDot, sizeof d), 0) << threads << " threads";
    }
  }
}

TEST(Solve, AStopRequestEndsTheIterations) {
  const Cascade1Operator W(64, 3, StopCheck{});
  std::vector<double> c(W.measurements(), 1.0), x(W.unknowns(), 0.0);
  int asked = 0;
  StopCheck stop;
  stop.context = &asked;
  stop.requested = [](void* context) { return ++*static_cast<int*>(context) > 2; };
  EXPECT_THROW(cgls(W, c.data(), x.data(), 0, 100, true, stop), StopRequested);
  EXPECT_EQ(asked, 3);  // asked before each iteration, the third refused
}

TEST(Solve, UnitsAreThePowerOfTwoOfTheLargestMagnitude) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<std::vector<double>> parts;
    int power;
  };
  const Case cases[] = {
      {{{0.75, -0.1}, {0.2}}, 0},           // in (1/2, 1] already
      {{{0.5}}, -1},                        // 1/2 belongs to the units below
      {{{-3.0}, {1.0}}, 2},                 // the magnitude counts
      {{{inf, 100.0}, {5.0}}, 3},           // a part with an infinity is left out: 5 is the top
      {{{nan, 2.0}, {nan}}, 1},             // NaN left out of a part; a part of NaNs alone counts for none
      {{{0.0}, {}}, 0},                     // nothing but zeros
      {{{std::ldexp(1.0, -1070)}}, -1070},  // a subnormal top, a power of two
  };
  for (const Case& k : cases) {
    std::vector<const double*> pointers;
    std::vector<std::size_t> counts;
    for (const auto& part : k.parts) {
      pointers.push_back(part.data());
      counts.push_back(part.size());
    }
    EXPECT_EQ(unitPower(pointers.data(), counts.data(), pointers.size()), k.power);
  }
  // x * 2^e in the steps the toolbox takes: past 2^-1074 in two factors
  double tiny[] = {std::ldexp(1.0, 1000), 3.0};
  timesPow2(tiny, 2, -1069 - 1000);
  EXPECT_EQ(tiny[0], std::ldexp(1.0, -1069));
  EXPECT_EQ(tiny[1], 0.0);  // 3 * 2^-1000 * 2^-1069 underflows, as in the toolbox
}

}  // namespace
