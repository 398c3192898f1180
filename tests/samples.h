#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// Random signals mixed with the values that break careless arithmetic: signed
// zeros, subnormals, huge magnitudes, infinities and NaN.
inline double awkwardSample(std::mt19937_64& rng, int nonFinitePercent) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_real_distribution<double> uniform(-10.0, 10.0);
  const int p = pick(rng);
  if (p < nonFinitePercent) {
    switch (p % 3) {
      case 0:
        return std::numeric_limits<double>::infinity();
      case 1:
        return -std::numeric_limits<double>::infinity();
      default:
        return std::numeric_limits<double>::quiet_NaN();
    }
  }
  switch (pick(rng) % 16) {
    case 0:
      return 0.0;
    case 1:
      return -0.0;
    case 2:
      return uniform(rng) * 1e-310;  // subnormal
    case 3:
      return uniform(rng) * 1e306;  // products and sums may overflow
    case 4:
      return std::numeric_limits<double>::denorm_min() * (pick(rng) - 50);
    default:
      return uniform(rng);
  }
}

inline std::vector<double> awkwardSignal(std::mt19937_64& rng, int N, int nonFinitePercent) {
  std::vector<double> x(N);
  for (double& v : x) v = awkwardSample(rng, nonFinitePercent);
  return x;
}

// A row table over a vector of rows, for tests.
struct TestRows {
  std::vector<std::vector<double>> data;
  std::vector<double*> pointers;
  TestRows(int M, int N) : data(M, std::vector<double>(N)), pointers(M) {
    for (int r = 0; r < M; ++r) pointers[r] = data[r].data();
  }
  double* const* rows() { return pointers.data(); }
  // From a column-major M x N array.
  static TestRows fromColumnMajor(const std::vector<double>& a, int M, int N) {
    TestRows t(M, N);
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < M; ++r) t.data[r][c] = a[r + static_cast<std::size_t>(c) * M];
    return t;
  }
};
