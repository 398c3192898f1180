// SPDX-License-Identifier: BSD-3-Clause
// dyedgemap2 as a host calls it, through the test host: its SETTINGS struct
// read field by field, an empty field included (the test host, as a host may,
// gives an empty array no data).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/gateway_expect.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;
using testhost::callPlugin;
using testhost::PluginCall;

const std::string kPlugin = std::string(DY_PLUGIN_DIR) + "/dyedgemap2.so";

Array row(std::vector<double> values) {
  const std::size_t n = values.size();
  return testhost::matrix(1, n, std::move(values));
}

const Array kNone = testhost::matrix(0, 0, {});

// dyedges2's defaults, NoiseLevel as given.
Array settings(const Array& noiseLevel) {
  return testhost::structOf(
      {"Threshold", "FollowThreshold", "MinStrength", "NoiseLevel", "Radius", "AngleTolerance", "MinLength",
       "OutputScale"},
      {row({3, 6}), testhost::scalar(4.5), testhost::scalar(0.1), noiseLevel, testhost::scalar(2),
       testhost::scalar(0.785), testhost::scalar(5), testhost::scalar(0)});
}

TEST(EdgeMapGateway, TakesNoiseLevelEmptyToEstimateItOrGiven) {
  std::mt19937_64 rng(7);
  const Array X = randomMatrix(rng, 16, 16, 0);
  struct Case {
    const char* label;
    Array noiseLevel;
    bool estimated;
  };
  const std::vector<Case> cases = {{"[] (estimated)", kNone, true}, {"0.5", testhost::scalar(0.5), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PluginCall call = callPlugin(kPlugin, 2, {X, kNone, row({0, 1}), row({1, 1}), settings(c.noiseLevel)});
    ASSERT_TRUE(call.ok) << call.fault << call.message;
    ASSERT_EQ(call.outputs.size(), 2u);
    EXPECT_EQ(call.outputs[0].dims, (std::vector<std::size_t>{16, 16}));
    // NOISE: the level used, estimated from a noisy image above zero.
    if (c.estimated)
      EXPECT_GT(call.outputs[1].real.at(0), 0.0);
    else
      EXPECT_EQ(call.outputs[1].real.at(0), 0.5);
  }
}

TEST(EdgeMapGateway, RefusesNoiseLevelOfTwoNumbers) {
  std::mt19937_64 rng(7);
  const PluginCall call = callPlugin(
      kPlugin, 1, {randomMatrix(rng, 16, 16, 0), kNone, row({0, 1}), row({1, 1}), settings(row({0.25, 0.5}))});
  expectRefusal(call, "dyedgemap2:badInput",
                "dyedgemap2 requires [] to estimate it, or a finite real number >= 0 [SETTINGS.NoiseLevel].");
}

}  // namespace
