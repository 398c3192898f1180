// SPDX-License-Identifier: BSD-3-Clause
// dyfwd3 and dyrec3 as a MEX host calls them: loaded with dlopen by the test
// host, called with arrays of three dimensions; their counts and refusals,
// their planes bit for bit the numeric steps' (through a MEX file the pages
// stand side by side, M x (N * P)), and failed allocations that leave nothing
// held.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exact/reconstruct_exact3d.h"
#include "forward3d/decompose3d.h"
#include "tests/bits.h"
#include "tests/gateway_expect.h"
#include "tests/samples.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;
using testhost::ArrayClass;
using testhost::callPlugin;
using testhost::PluginCall;

std::string pathOf(const char* name) { return std::string(DY_PLUGIN_DIR) + "/" + name + ".so"; }

Array volume(std::mt19937_64& rng, std::size_t M, std::size_t N, std::size_t P, int nonFinitePercent = 0) {
  Array a = testhost::matrix(M, N * P, awkwardSignal(rng, static_cast<int>(M * N * P), nonFinitePercent));
  a.dims = {M, N, P};
  return a;
}

struct Planes {
  std::vector<double> lowpass, d1, d2, d3;
};

Planes forward(const Array& X, int j) {
  const std::size_t M = X.dims[0], N = X.dims.size() > 1 ? X.dims[1] : 1, P = X.dims.size() > 2 ? X.dims[2] : 1;
  const std::size_t count = M * N * P;
  Planes p{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count),
           std::vector<double>(count)};
  decompose3d(X.real.data(), p.lowpass.data(), p.d1.data(), p.d2.data(), p.d3.data(), j, static_cast<int>(M),
              static_cast<int>(N), static_cast<int>(P));
  return p;
}

void expectPlane(const Array& out, const std::vector<double>& want, std::size_t M, std::size_t columns) {
  EXPECT_EQ(out.arrayClass, ArrayClass::Double);
  EXPECT_EQ(out.dims, (std::vector<std::size_t>{M, columns}));
  EXPECT_TRUE(sameDoubles(out.real.data(), want.data(), want.size()));
}

TEST(VolumeGateways, CountsAndRefusalsInTheirOwnWords) {
  std::mt19937_64 rng(1);
  const Array V = volume(rng, 3, 4, 2);
  Array fourDims = testhost::filled(ArrayClass::Double, {2, 2, 2, 2});
  Array single = testhost::filled(ArrayClass::Single, {3, 4, 2});
  Array sparse = testhost::matrix(3, 3, std::vector<double>(9, 1.0));
  sparse.sparse = true;
  Array other = volume(rng, 3, 2, 4);  // the same count, other sizes
  struct Case {
    const char* plugin;
    int nlhs;
    std::vector<Array> inputs;
    const char* identifier;
    const char* message;
  } cases[] = {
      {"dyfwd3",
       5,
       {V, testhost::scalar(1)},
       "dyfwd3:badOutput",
       "dyfwd3 requires at most four output arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3]."},
      {"dyfwd3", 4, {V}, "dyfwd3:badInput", "dyfwd3 requires two input arguments [ARRAY_IN SCALE]."},
      {"dyfwd3",
       4,
       {fourDims, testhost::scalar(1)},
       "dyfwd3:badInput",
       "dyfwd3 requires a full double array of at most three dimensions [ARRAY_IN]."},
      {"dyfwd3",
       4,
       {single, testhost::scalar(1)},
       "dyfwd3:badInput",
       "dyfwd3 requires a full double array of at most three dimensions [ARRAY_IN]."},
      {"dyfwd3",
       4,
       {sparse, testhost::scalar(1)},
       "dyfwd3:badInput",
       "dyfwd3 requires a full double array of at most three dimensions [ARRAY_IN]."},
      {"dyfwd3",
       4,
       {V, testhost::scalar(31)},
       "dyfwd3:badScale",
       "dyfwd3 requires a real scalar below 31 that is not NaN [SCALE]."},
      {"dyrec3",
       2,
       {V, V, V, V, testhost::scalar(1)},
       "dyrec3:badOutput",
       "dyrec3 requires one output argument [ARRAY_OUT]."},
      {"dyrec3",
       1,
       {V, V, V, testhost::scalar(1)},
       "dyrec3:badInput",
       "dyrec3 requires five input arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3 SCALE]."},
      {"dyrec3",
       1,
       {V, V, V, other, testhost::scalar(1)},
       "dyrec3:badInput",
       "dyrec3 requires planes of the same size [LOWPASS DETAIL1 DETAIL2 DETAIL3]."},
      {"dyrec3",
       1,
       {V, single, V, V, testhost::scalar(1)},
       "dyrec3:badInput",
       "dyrec3 requires full double arrays of at most three dimensions [LOWPASS DETAIL1 DETAIL2 DETAIL3]."},
      {"dyrec3",
       1,
       {V, V, V, V, testhost::scalar(-1)},
       "dyrec3:negativeScale",
       "dyrec3 requires a scale of 0 or more: below 0 dyfwd3 maps every array to zero [SCALE]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plugin) + ": " + c.message);
    expectRefusal(callPlugin(pathOf(c.plugin), c.nlhs, c.inputs), c.identifier, c.message);
  }
}

TEST(VolumeGateways, PlanesAreTheStepsBitForBit) {
  std::mt19937_64 rng(2);
  struct Case {
    std::size_t M, N, P;
    double scale;
    int j;
  } cases[] = {{5, 4, 3, 1, 1}, {1, 1, 7, 2.5, 2}, {6, 1, 1, 0, 0}, {4, 6, 1, 30, 30}, {9, 8, 10, -3, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.M) + "x" + std::to_string(c.N) + "x" + std::to_string(c.P));
    const Array X = volume(rng, c.M, c.N, c.P, 3);
    const Planes want = forward(X, c.j);
    for (int nlhs = 0; nlhs <= 4; ++nlhs) {
      const PluginCall call = callPlugin(pathOf("dyfwd3"), nlhs, {X, testhost::scalar(c.scale)});
      ASSERT_TRUE(call.ok) << call.fault << call.message;
      const std::vector<double>* planes[] = {&want.lowpass, &want.d1, &want.d2, &want.d3};
      for (int k = 0; k < std::max(nlhs, 1); ++k) expectPlane(call.outputs[k], *planes[k], c.M, c.N * c.P);
      EXPECT_EQ(call.heap.liveBlocks, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);
    }
    if (c.j < 0) continue;
    std::vector<Array> planes;
    for (const std::vector<double>* plane : {&want.lowpass, &want.d1, &want.d2, &want.d3}) {
      Array a = testhost::matrix(c.M, c.N * c.P, *plane);
      a.dims = {c.M, c.N, c.P};
      planes.push_back(a);
    }
    std::vector<double> rebuilt(c.M * c.N * c.P);
    reconstructExact3d(rebuilt.data(), want.lowpass.data(), want.d1.data(), want.d2.data(), want.d3.data(), c.j,
                       static_cast<int>(c.M), static_cast<int>(c.N), static_cast<int>(c.P));
    planes.push_back(testhost::scalar(c.scale));
    const PluginCall back = callPlugin(pathOf("dyrec3"), 1, planes);
    ASSERT_TRUE(back.ok) << back.fault << back.message;
    expectPlane(back.outputs[0], rebuilt, c.M, c.N * c.P);
  }
}

TEST(VolumeGateways, EveryFailedAllocationEndsTheCallWithNothingHeld) {
  std::mt19937_64 rng(3);
  const Array X = volume(rng, 12, 10, 9);
  const Planes p = forward(X, 1);
  std::vector<Array> planes;
  for (const std::vector<double>* plane : {&p.lowpass, &p.d1, &p.d2, &p.d3}) {
    Array a = testhost::matrix(12, 90, *plane);
    a.dims = {12, 10, 9};
    planes.push_back(a);
  }
  planes.push_back(testhost::scalar(1));
  struct Call {
    const char* plugin;
    int nlhs;
    std::vector<Array> inputs;
  } calls[] = {{"dyfwd3", 4, {X, testhost::scalar(1)}}, {"dyfwd3", 2, {X, testhost::scalar(1)}}, {"dyrec3", 1, planes}};
  for (const Call& c : calls) {
    const PluginCall clean = callPlugin(pathOf(c.plugin), c.nlhs, c.inputs);
    ASSERT_TRUE(clean.ok) << clean.fault << clean.message;
    ASSERT_GT(clean.heap.allocations, 0u);
    for (std::size_t k = 1; k <= clean.heap.allocations; ++k) {
      SCOPED_TRACE(std::string(c.plugin) + " allocation " + std::to_string(k));
      testhost::CallOptions failing;
      failing.failAllocation = k;
      const PluginCall call = callPlugin(pathOf(c.plugin), c.nlhs, c.inputs, failing);
      EXPECT_FALSE(call.ok);
      EXPECT_EQ(call.fault, "");
      EXPECT_EQ(call.identifier, std::string(c.plugin) + ":outOfMemory");
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
      EXPECT_EQ(call.heap.liveBlocks, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);
    }
  }
}

}  // namespace
