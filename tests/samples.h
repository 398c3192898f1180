// SPDX-License-Identifier: BSD-3-Clause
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

// A row table for the row-table forms of the steps and of their reference:
// M rows of N doubles, element (r, c) at data[r][c]. Each row is its own
// heap block of exactly N doubles, so that a read or write past a row's end
// is caught by the address sanitizer. The one adapter between the
// column-major arrays of a host and row tables, for tests, the reference
// program and the fuzz harnesses.
struct TestRows {
  std::vector<std::vector<double>> data;
  std::vector<double*> pointers;
  TestRows(int M, int N) : data(M, std::vector<double>(N)), pointers(M) { point(); }
  // From a column-major M x N array (element (r, c) at r + c * M).
  TestRows(int M, int N, const std::vector<double>& columnMajor) : TestRows(M, N) {
    for (int c = 0; c < N; ++c)
      for (int r = 0; r < M; ++r) data[r][c] = columnMajor[r + static_cast<std::size_t>(c) * M];
  }
  TestRows(const TestRows& other) : data(other.data), pointers(other.data.size()) { point(); }
  TestRows& operator=(const TestRows& other) {
    data = other.data;
    pointers.resize(data.size());
    point();
    return *this;
  }
  static TestRows fromColumnMajor(const std::vector<double>& a, int M, int N) { return TestRows(M, N, a); }

  double* const* rows() { return pointers.data(); }
  std::vector<double> columnMajor() const {
    const std::size_t M = data.size(), N = M == 0 ? 0 : data[0].size();
    std::vector<double> a(M * N);
    for (std::size_t r = 0; r < M; ++r)
      for (std::size_t c = 0; c < N; ++c) a[r + c * M] = data[r][c];
    return a;
  }

 private:
  void point() {
    for (std::size_t r = 0; r < data.size(); ++r) pointers[r] = data[r].data();
  }
};
