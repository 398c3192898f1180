// SPDX-License-Identifier: BSD-3-Clause
// The tile plug-ins (dytile2, and dyitile2 and dyrectile2 with their shared
// gateway) as a host calls them, through the test host: what
// they hold when they report an error or run out of memory. A real host
// leaves a gateway's frames without running their destructors when it
// reports an error, so a block held then is lost for good, and an exception
// that leaves mexFunction ends the host.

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

std::string pathOf(const char* name) { return std::string(DY_PLUGIN_DIR) + "/" + name + ".so"; }

Array row(std::vector<double> values) {
  const std::size_t n = values.size();
  return testhost::matrix(1, n, std::move(values));
}

struct TileCall {
  const char* label;
  const char* plugin;
  int nlhs;
  std::vector<Array> inputs;
};

// Calls that are served: the window of a tile, and a tile of a 12 x 11
// image held whole, at two scales.
std::vector<TileCall> servedCalls() {
  std::mt19937_64 rng(41);
  const Array image = randomMatrix(rng, 12, 11, 0);
  Array pages = randomMatrix(rng, 12, 22, 0);
  pages.dims = {12, 11, 2};
  const Array J = testhost::scalar(2), tile = row({2, 5, 3, 7}), size = row({12, 11}), origin = row({1, 1});
  return {
      {"dytile2 window", "dytile2", 1, {J, tile, size}},
      {"dyitile2 window", "dyitile2", 1, {J, tile, size}},
      {"dytile2 tile, 3 outputs", "dytile2", 3, {image, J, tile, size, origin}},
      {"dytile2 tile, 4 outputs", "dytile2", 4, {image, J, tile, size, origin}},
      {"dyitile2 tile", "dyitile2", 1, {image, pages, pages, tile, size, origin}},
      {"dyrectile2 window", "dyrectile2", 1, {J, tile, size}},
      {"dyrectile2 tile", "dyrectile2", 1, {image, pages, pages, tile, size, origin}},
  };
}

TEST(TileGateways, EveryFailedAllocationEndsTheCallWithNothingHeld) {
  for (const TileCall& c : servedCalls()) {
    SCOPED_TRACE(c.label);
    const PluginCall clean = callPlugin(pathOf(c.plugin), c.nlhs, c.inputs);
    ASSERT_TRUE(clean.ok) << clean.fault << clean.message;
    ASSERT_GT(clean.heap.allocations, 0u);
    for (std::size_t k = 1; k <= clean.heap.allocations; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(clean.heap.allocations) + " fails");
      testhost::CallOptions failing;
      failing.failAllocation = k;
      const PluginCall call = callPlugin(pathOf(c.plugin), c.nlhs, c.inputs, failing);
      EXPECT_FALSE(call.ok);
      EXPECT_EQ(call.fault, "");
      EXPECT_EQ(call.identifier, std::string(c.plugin) + ":outOfMemory");
      EXPECT_EQ(call.message, std::string(c.plugin) + " could not obtain working memory.");
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
      EXPECT_EQ(call.heap.liveBlocks, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);
    }
    // An output the host cannot create ends the call in the host, through
    // the gateway's frames.
    for (int k = 1; k <= c.nlhs; ++k) {
      SCOPED_TRACE("output " + std::to_string(k) + " cannot be created");
      testhost::CallOptions failing;
      failing.failArrayCreation = k;
      const PluginCall call = callPlugin(pathOf(c.plugin), c.nlhs, c.inputs, failing);
      EXPECT_FALSE(call.ok);
      EXPECT_EQ(call.fault, "");
      EXPECT_EQ(call.identifier, "testhost:outOfMemory");
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
      EXPECT_EQ(call.heap.liveBlocks, 0u);
    }
  }
}

// The data must cover the window that the tile depends on, which the
// gateway works out before it refuses the call: nothing of that may be
// held at the error routine.
TEST(TileGateways, DataShortOfTheWindowIsRefusedWithNothingHeld) {
  std::mt19937_64 rng(43);
  const Array J = testhost::scalar(2), tile = row({4, 6, 4, 6}), size = row({12, 11}), origin = row({4, 4});
  const Array block = randomMatrix(rng, 3, 3, 0);
  Array pages = randomMatrix(rng, 3, 6, 0);
  pages.dims = {3, 3, 2};
  const TileCall calls[] = {
      {"dytile2", "dytile2", 3, {block, J, tile, size, origin}},
      {"dyitile2", "dyitile2", 1, {block, pages, pages, tile, size, origin}},
      {"dyrectile2", "dyrectile2", 1, {block, pages, pages, tile, size, origin}},
  };
  for (const TileCall& c : calls) {
    SCOPED_TRACE(c.label);
    const PluginCall call = callPlugin(pathOf(c.plugin), c.nlhs, c.inputs);
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.fault, "");
    EXPECT_EQ(call.identifier, std::string(c.plugin) + ":badInput");
    EXPECT_EQ(call.message.rfind(std::string(c.plugin) + " requires", 0), 0u) << call.message;
    EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
    EXPECT_EQ(call.heap.liveBlocks, 0u);
    EXPECT_EQ(call.arraysCreated, 0u);
  }
}

}  // namespace
