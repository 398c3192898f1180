// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// What the gateway suites expect of a call through the test host.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/samples.h"
#include "tests/test_host/test_host.h"

inline testhost::Array randomMatrix(std::mt19937_64& rng, std::size_t M, std::size_t N, int nonFinitePercent = 2) {
  return testhost::matrix(M, N, awkwardSignal(rng, static_cast<int>(M * N), nonFinitePercent));
}

inline testhost::Array ofClass(testhost::ArrayClass arrayClass, std::vector<std::size_t> dims) {
  return testhost::filled(arrayClass, dims);
}

// A call ended by the plug-in's error routine before it created or allocated
// anything.
inline void expectRefusal(const testhost::PluginCall& call, const std::string& identifier, const std::string& message) {
  EXPECT_FALSE(call.ok);
  EXPECT_EQ(call.fault, "");
  EXPECT_EQ(call.identifier, identifier);
  EXPECT_EQ(call.message, message);
  EXPECT_EQ(call.arraysCreated, 0u);
  EXPECT_EQ(call.heap.allocations, 0u);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}
