// SPDX-License-Identifier: BSD-3-Clause
// The test host itself: that it sees what the gateway tests rely on it to
// see, shown with a plug-in that misbehaves on request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_host/test_host.h"

namespace {

using testhost::callPlugin;
using testhost::PluginCall;
using testhost::scalar;

// Runs a plug-in that misbehaves on request through callPlugin and checks the PluginCall that
// comes back. The helper puts the behaviour number first as a 1 x 1 double, so the arrays in
// `more` become inputs 1, 2, ... of the plug-in, and it asks for one output. Tests of array
// ownership then check that liveArrayCount is 0 after the call, whether it returned, raised an
// error or was refused. The plug-in stays loaded between calls, so a block it keeps outlives the
// call and the test that made it.
PluginCall probe(int behaviour, std::vector<testhost::Array> more = {}, testhost::CallOptions options = {}) {
  std::vector<testhost::Array> inputs{scalar(behaviour)};
  inputs.insert(inputs.end(), more.begin(), more.end());
  return callPlugin(DY_PROBE_PLUGIN, 1, inputs, options);
}

TEST(TestHost, ReturnsOutputsAndFreesEveryArray) {
  const PluginCall call = probe(1);
  ASSERT_TRUE(call.ok) << call.fault << call.message;
  ASSERT_EQ(call.outputs.size(), 1u);
  EXPECT_EQ(call.outputs[0].dims, (std::vector<std::size_t>{1, 1}));
  EXPECT_EQ(call.outputs[0].real, std::vector<double>{42.0});
  EXPECT_EQ(call.arraysCreated, 1u);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}

TEST(TestHost, ErrorRoutineUnwindsRecordsAndFreesTheOutputs) {
  const PluginCall call = probe(2);
  EXPECT_FALSE(call.ok);
  EXPECT_EQ(call.fault, "");
  EXPECT_EQ(call.identifier, "probe:failed");
  EXPECT_EQ(call.message, "failed after 1 outputs");
  // The one array created before the error is not handed back: outputs are filled only for a call
  // that ends ok, and the host frees the array itself.
  EXPECT_TRUE(call.outputs.empty());
  EXPECT_EQ(call.arraysCreated, 1u);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}

TEST(TestHost, CountsTheBlocksThePluginKeeps) {
  const PluginCall call = probe(3, {scalar(1000)});
  ASSERT_TRUE(call.ok) << call.fault;
  EXPECT_EQ(call.heap.allocations, 1u);
  EXPECT_EQ(call.heap.liveBlocks, 1u);
  EXPECT_EQ(call.heap.liveBytes, 1000u);
  // The plug-in frees its block on the next such call.
  EXPECT_EQ(probe(3, {scalar(10)}).heap.liveBytes, 10u);
}

TEST(TestHost, CountsTheMallocFamilyOutsideAddressSanitizerBuilds) {
  const PluginCall call = probe(4, {scalar(64)});
  ASSERT_TRUE(call.ok) << call.fault;
  EXPECT_EQ(call.heap.allocations, testhost::countsMallocFamily() ? 1u : 0u);
  EXPECT_EQ(call.heap.liveBlocks, 0u);
  // Where malloc is not counted, this option finds no allocation to fail and the call simply
  // succeeds, so the check holds in both kinds of build.
  testhost::CallOptions failFirst;
  failFirst.failAllocation = 1;
  // A null from malloc is not an error of the probe's; freeing it is allowed.
  EXPECT_TRUE(probe(4, {scalar(64)}, failFirst).ok);
}

TEST(TestHost, ReportsBreachesOfTheInterface) {
  struct Case {
    int behaviour;
    std::vector<testhost::Array> more;
    // Compared as a whole; inputs and outputs are numbered from 0, so "input 1" is the matrix,
    // after the behaviour number.
    std::string fault;
  } cases[] = {
      {5, {}, "an exception left mexFunction: probe exception"},
      {6, {testhost::matrix(1, 2, {1, 2})}, "input 1 changed"},
      {8, {}, "output 0 not assigned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("behaviour " + std::to_string(c.behaviour));
    const PluginCall call = probe(c.behaviour, c.more);
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.fault, c.fault);
    EXPECT_EQ(testhost::liveArrayCount(), 0u);
  }
}

TEST(TestHost, SeesBlocksHeldAtTheErrorRoutine) {
  const PluginCall call = probe(7, {scalar(24)});
  EXPECT_EQ(call.message, "held a block");
  EXPECT_EQ(call.heap.liveBlocksAtError, 1u);
  EXPECT_EQ(call.heap.liveBytesAtError, 24u);
  EXPECT_EQ(call.heap.liveBlocks, 0u);  // released while unwinding
}

TEST(TestHost, FailsTheChosenAllocation) {
  // The run without a failure fixes the number of attempts at 3, so the loop fails each of them in
  // turn.
  EXPECT_EQ(probe(9).heap.allocations, 3u);
  for (std::size_t k = 1; k <= 3; ++k) {
    testhost::CallOptions options;
    options.failAllocation = k;
    const PluginCall call = probe(9, {}, options);
    EXPECT_EQ(call.identifier, "probe:outOfMemory") << "k=" << k;
    // A failed attempt counts and is the last one: with k = 2 the first allocation succeeds, the
    // second fails and the third is not reached. The first must have been released by then.
    EXPECT_EQ(call.heap.allocations, k);
    EXPECT_EQ(call.heap.liveBlocks, 0u);
  }
}

TEST(TestHost, HandsOverTheFieldsOfAStructAndFreesThem) {
  const testhost::Array fields = testhost::structOf({"a", "b"}, {scalar(1), testhost::matrix(1, 3, {5, 6, 7})});
  const PluginCall call = probe(10, {fields});
  ASSERT_TRUE(call.ok) << call.fault << call.message;
  EXPECT_EQ(call.outputs[0].real, (std::vector<double>{2, 6, 1, 1}));
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}

TEST(TestHost, RefusesArraysItCannotHold) {
  // Each array breaks one rule: sparse is for double and logical only, a 2 x 2 matrix needs four
  // values and has three, and only a struct may have fields.
  testhost::Array sparseSingle = testhost::filled(testhost::ArrayClass::Single, {2, 2});
  sparseSingle.sparse = true;
  testhost::Array shortData = testhost::matrix(2, 2, {1, 2, 3});
  testhost::Array fieldsOfAMatrix = scalar(1);
  fieldsOfAMatrix.fieldNames = {"a"};
  fieldsOfAMatrix.fieldValues = {scalar(2)};
  for (const testhost::Array& a : {sparseSingle, shortData, fieldsOfAMatrix})
    EXPECT_THROW(callPlugin(DY_PROBE_PLUGIN, 1, {scalar(1), a}), std::invalid_argument);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
  // With no inputs given, only the path can be at fault, and it has its own exception type.
  EXPECT_THROW(callPlugin("/nonexistent/plugin.so", 1, {}), std::runtime_error);
}

}  // namespace
