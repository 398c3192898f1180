// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Doubles compared to the bit (so +0.0 and -0.0 differ); any NaN matches any NaN.
inline std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return bitsOf(a) == bitsOf(b);
}

inline std::string describe(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v << " (0x" << std::hex << bitsOf(v) << ")";
  return s.str();
}

// Asserts that actual[0 .. n) matches expected[0 .. n) to the bit, naming the
// first index that differs.
inline ::testing::AssertionResult sameDoubles(const double* actual, const double* expected, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!sameDouble(actual[i], expected[i]))
      return ::testing::AssertionFailure()
             << "index " << i << ": got " << describe(actual[i]) << ", want " << describe(expected[i]);
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult sameDoubles(const std::vector<double>& actual, const std::vector<double>& expected) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "size " << actual.size() << ", want " << expected.size();
  return sameDoubles(actual.data(), expected.data(), actual.size());
}
