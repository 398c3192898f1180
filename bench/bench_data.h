// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Inputs shared by the benchmark programs: fixed pseudo-random doubles in
// [-1, 1), and the scales each size is measured at.

#include <cstdint>
#include <random>
#include <vector>

namespace bench {

inline std::vector<double> randomDoubles(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> v(count);
  for (double& x : v) x = uniform(rng);
  return v;
}

// The largest scale j whose reach 2^j * halfWidth fits the length.
inline int largestScale(long long length, int halfWidth) {
  int j = 0;
  while (j < 30 && (static_cast<long long>(halfWidth) << (j + 1)) <= length) ++j;
  return j;
}

// Scales 0 ... 6 and the largest the length allows.
inline std::vector<int> scalesFor(long long length, int halfWidth) {
  std::vector<int> scales;
  const int limit = largestScale(length, halfWidth);
  for (int j = 0; j <= 6 && j <= limit; ++j) scales.push_back(j);
  if (limit > 6) scales.push_back(limit);
  return scales;
}

struct MatrixSize {
  int M, N;
};
inline const std::vector<MatrixSize>& matrixSizes() {
  static const std::vector<MatrixSize> sizes = {{256, 256},   {512, 512},   {1024, 1024},
                                                {2048, 2048}, {4096, 4096}, {1080, 1920}};
  return sizes;
}

}  // namespace bench
