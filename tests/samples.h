#pragma once

#include <cstddef>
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

// Where a column-major M x N test matrix gets its infinite and NaN elements:
// each placement puts them where a filter along the rows or the columns
// meets them differently (on a border, where the mirror reads them twice;
// inside; filling a row or a column; several in one row; at random).
struct NonFinitePlacement {
  const char* name;
  void (*place)(std::vector<double>& a, int M, int N, std::mt19937_64& rng);
};

inline const std::vector<NonFinitePlacement>& nonFinitePlacements() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  using Matrix = std::vector<double>;
  using Rng = std::mt19937_64;
  static const std::vector<NonFinitePlacement> placements = {
      {"none", [](Matrix&, int, int, Rng&) {}},
      {"first corner", [](Matrix& a, int, int, Rng&) { a[0] = inf; }},
      {"last corner", [](Matrix& a, int M, int N, Rng&) { a[static_cast<std::size_t>(M) * N - 1] = nan; }},
      {"top and bottom rows",
       [](Matrix& a, int M, int N, Rng&) {
         a[static_cast<std::size_t>(N / 2) * M] = -inf;
         a[M - 1 + static_cast<std::size_t>(N / 3) * M] = nan;
       }},
      {"first and last columns",
       [](Matrix& a, int M, int N, Rng&) {
         a[M / 2] = inf;
         a[M / 3 + static_cast<std::size_t>(N - 1) * M] = -inf;
       }},
      {"interior", [](Matrix& a, int M, int N, Rng&) { a[M / 2 + static_cast<std::size_t>(N / 2) * M] = nan; }},
      {"whole row",
       [](Matrix& a, int M, int N, Rng&) {
         for (int c = 0; c < N; ++c) a[M / 2 + static_cast<std::size_t>(c) * M] = c % 2 ? nan : inf;
       }},
      {"whole column",
       [](Matrix& a, int M, int N, Rng&) {
         for (int r = 0; r < M; ++r) a[r + static_cast<std::size_t>(N / 2) * M] = -inf;
       }},
      {"several in a row",
       [](Matrix& a, int M, int N, Rng&) {
         const double values[] = {inf, nan, -inf, nan};
         const int columns[] = {0, 2, 3, N - 1};
         for (int i = 0; i < 4; ++i) a[M / 3 + static_cast<std::size_t>(columns[i] % N) * M] = values[i];
         a[2 * M / 3 + static_cast<std::size_t>(1 % N) * M] = inf;
         a[2 * M / 3 + static_cast<std::size_t>(N / 2) * M] = -inf;
       }},
      {"scattered",
       [](Matrix& a, int, int, Rng& rng) {
         for (double& v : a)
           if (std::uniform_int_distribution<int>(0, 99)(rng) < 4) v = awkwardSample(rng, 100);
       }},
      {"everywhere", [](Matrix& a, int, int, Rng& rng) {
         for (double& v : a) v = awkwardSample(rng, 100);
       }}};
  return placements;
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
