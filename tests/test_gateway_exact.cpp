// SPDX-License-Identifier: BSD-3-Clause
// dyrec1 and dyrec2 as a host calls them: loaded with dlopen by the test
// host, their host operations bound by name, their mexFunction called with
// host arrays; and the round trip from dyfwd1 and dyfwd2 through them.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact/reconstruct_exact.h"
#include "tests/bits.h"
#include "tests/gateway_expect.h"
#include "tests/samples.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;
using testhost::ArrayClass;
using testhost::callPlugin;
using testhost::PluginCall;

// Runs the two reconstruction plugins through callPlugin and checks what comes back: the output,
// the error identifier and message, and the memory still held. One Plugin record per plugin
// carries its plane count and expected texts, so most tests are a single loop over kPlugins.
// Inputs come from inputsOf as the planes followed by SCALE; expectedOutput passes the same data
// straight to the numeric routines, and expectOutput compares the two results. The round trip test
// instead feeds the forward plugins' outputs back and compares with the starting data.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// What differs between the plugins as far as these tests are concerned. The message texts must
// match the plugins' own wording, so a change to either has to be made in both places.
struct Plugin {
  const char* name;
  // Number of plane inputs, and therefore also the index of SCALE in the input list: with 2 planes
  // they sit in slots 0 and 1 and SCALE in slot 2.
  int planes;
  // The outputCount text goes with the identifier badOutput; inputCount, badPlane and sizes go
  // with badInput; the last three go with identifiers spelled like their fields.
  const char* outputCount;
  const char* inputCount;
  const char* badPlane;
  const char* sizes;
  const char* badScale;
  const char* negativeScale;
  const char* outOfMemory;
};

const Plugin kDyrec1{"dyrec1",
                     2,
                     "dyrec1 requires one output argument [ARRAY_OUT].",
                     "dyrec1 requires three input arguments [LOWPASS DETAIL SCALE]",
                     "dyrec1 requires full double matrices of two dimensions [LOWPASS DETAIL].",
                     "dyrec1 requires planes of the same size [LOWPASS DETAIL].",
                     "dyrec1 requires a real scalar below 31 that is not NaN [SCALE].",
                     "dyrec1 requires a scale of 0 or more: below 0 dyfwd1 maps every signal to zero [SCALE].",
                     "dyrec1 could not obtain working memory."};
const Plugin kDyrec2{"dyrec2",
                     3,
                     "dyrec2 requires one output argument [ARRAY_OUT].",
                     "dyrec2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]",
                     "dyrec2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL].",
                     "dyrec2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL].",
                     "dyrec2 requires a real scalar below 31 that is not NaN [SCALE].",
                     "dyrec2 requires a scale of 0 or more: below 0 dyfwd2 maps every matrix to zero [SCALE].",
                     "dyrec2 could not obtain working memory."};
// Holds pointers rather than copies because some tests tell the plugins apart by comparing
// addresses with &kDyrec1 or &kDyrec2.
const Plugin* const kPlugins[] = {&kDyrec1, &kDyrec2};

std::string pathOf(const char* name) { return std::string(DY_PLUGIN_DIR) + "/" + name + ".so"; }
// Builds the full error identifier, for example "dyrec1:badInput".
std::string id(const Plugin& plugin, const char* what) { return std::string(plugin.name) + ":" + what; }

// A 1 x 1 array of the given class. The value is stored in real as a double whatever the class, so
// an Int32 scale of -3 is written as plainly as a Double one.
Array scaleOf(ArrayClass arrayClass, double value) {
  Array a = ofClass(arrayClass, {1, 1});
  a.real = {value};
  return a;
}

// The planes, each M x N, followed by SCALE.
std::vector<Array> inputsOf(const Plugin& plugin, std::mt19937_64& rng, std::size_t M, std::size_t N, Array scale,
                            int nonFinitePercent = 0) {
  std::vector<Array> inputs;
  // Each plane is drawn in turn from the shared generator, so the data of a case depend on the
  // cases run before it; inserting a case changes the numbers in later ones.
  for (int p = 0; p < plugin.planes; ++p) inputs.push_back(randomMatrix(rng, M, N, nonFinitePercent));
  inputs.push_back(scale);
  return inputs;
}

// ARRAY_OUT as the numeric step gives it: dyrec1 reads the first N elements
// of its planes (N their column count) and returns 1 x N.
Array expectedOutput(const Plugin& plugin, const std::vector<Array>& inputs, int j) {
  // The 1D branch needs N elements in each plane, so a caller must not pass zero rows together
  // with a nonzero N.
  const std::size_t M = inputs[0].rows(), N = inputs[0].columns();
  if (&plugin == &kDyrec1) {
    std::vector<double> out(N);
    // For 3 x 8 planes stored by columns, the first 8 elements are two whole columns and two
    // elements of the third, not the first row.
    reconstructExact1d(out.data(), inputs[0].real.data(), inputs[1].real.data(), j, static_cast<int>(N));
    return testhost::matrix(1, N, out);
  }
  std::vector<double> out(M * N);
  reconstructExact2d(out.data(), inputs[0].real.data(), inputs[1].real.data(), inputs[2].real.data(), j,
                     static_cast<int>(M), static_cast<int>(N));
  return testhost::matrix(M, N, out);
}

// The two ASSERT checks come first because outputs[0] may be read only after a successful call
// with one output. A failed ASSERT leaves just this helper; the calling test goes on.
void expectOutput(const PluginCall& call, const Array& expected) {
  ASSERT_TRUE(call.ok) << "fault: " << call.fault << " message: " << call.message;
  ASSERT_EQ(call.outputs.size(), 1u);
  const Array& out = call.outputs[0];
  EXPECT_EQ(out.arrayClass, ArrayClass::Double);
  EXPECT_FALSE(out.complex);
  EXPECT_FALSE(out.sparse);
  EXPECT_EQ(out.dims, expected.dims);
  EXPECT_TRUE(sameDoubles(out.real, expected.real));
  // The output is the one host array the plugin may create, and its working memory must be gone by
  // the time the call returns.
  EXPECT_EQ(call.arraysCreated, 1u);
  EXPECT_EQ(call.heap.liveBlocks, 0u);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}

// Where both counts are wrong, as with no output and one input short, the expected message is the
// one about outputs.
TEST(ExactGateways, WrongCountsGiveTheCountMessagesOutputsFirst) {
  struct Case {
    int nlhs, extraInputs;  // inputs beyond (or, negative, short of) the right count
    // Turns every input into a cell, which would be refused for its class. Getting the count
    // message all the same shows that the counts are tested earlier.
    bool cellInputs;        // the counts are tested before any input
    bool outputMessage;
  } cases[] = {
      {0, 0, false, true},    {2, 0, false, true},   {0, -1, false, true}, {2, 1, true, true},
      {1, -99, false, false}, {1, -1, false, false}, {1, 1, false, false}, {1, -1, true, false},
  };
  std::mt19937_64 rng(3);
  for (const Plugin* plugin : kPlugins) {
    for (const Case& c : cases) {
      std::vector<Array> inputs = inputsOf(*plugin, rng, 4, 6, testhost::scalar(1));
      // The clamp lets -99 stand for no inputs at all: 3 - 99 becomes 0 for dyrec1, and 4 - 99
      // becomes 0 for dyrec2.
      const int nrhs = std::max(0, static_cast<int>(inputs.size()) + c.extraInputs);
      SCOPED_TRACE(std::string(plugin->name) + " nlhs=" + std::to_string(c.nlhs) + " nrhs=" + std::to_string(nrhs));
      // Shortening drops inputs from the end, SCALE first; lengthening appends scalar zeros after
      // SCALE.
      inputs.resize(nrhs, testhost::scalar(0));
      if (c.cellInputs)
        for (Array& input : inputs) input = ofClass(ArrayClass::Cell, {1, 1});
      expectRefusal(callPlugin(pathOf(plugin->name), c.nlhs, inputs), id(*plugin, c.outputMessage ? "badOutput" : "badInput"),
                    c.outputMessage ? plugin->outputCount : plugin->inputCount);
    }
  }
}

// Each case starts from valid 3 x 8 planes with scale 1 and normally spoils one slot, so the
// refusal can be traced to that slot. Cases with two faults pin down the order of the checks.
TEST(ExactGateways, RefuseInputsAndScalesTheyCannotServe) {
  std::mt19937_64 rng(11);
  // The cast comes before the addition because INT_MAX + 1 would overflow in int. The array using
  // this column count has zero rows and so needs no element storage.
  const std::size_t beyondInt = static_cast<std::size_t>(INT_MAX) + 1;
  Array complexScale = testhost::scalar(1);
  complexScale.complex = true;
  complexScale.imag = {0};
  for (const Plugin* plugin : kPlugins) {
    const Plugin& p = *plugin;
    const std::vector<Array> ok = inputsOf(p, rng, 3, 8, testhost::scalar(1));
    const int last = p.planes - 1;  // the last plane
    // Copies the valid inputs and replaces one slot; slot p.planes is SCALE. The shared list ok
    // stays unchanged for the following cases.
    auto with = [&](int slot, Array value) {
      std::vector<Array> inputs = ok;
      inputs[slot] = std::move(value);
      return inputs;
    };
    Array sparse = ok[0];
    sparse.sparse = true;
    struct Case {
      std::string label;
      std::vector<Array> inputs;
      std::string identifier;
      // Null marks the case whose expected text is put together from the plugin name in the loop
      // below.
      const char* message;
    } cases[] = {
        {"single LOWPASS", with(0, ofClass(ArrayClass::Single, {3, 8})), id(p, "badInput"), p.badPlane},
        {"int32 last plane", with(last, ofClass(ArrayClass::Int32, {3, 8})), id(p, "badInput"), p.badPlane},
        {"logical last plane", with(last, ofClass(ArrayClass::Logical, {3, 8})), id(p, "badInput"), p.badPlane},
        {"cell LOWPASS", with(0, ofClass(ArrayClass::Cell, {3, 8})), id(p, "badInput"), p.badPlane},
        {"sparse last plane", with(last, sparse), id(p, "badInput"), p.badPlane},
        {"3-d LOWPASS", with(0, ofClass(ArrayClass::Double, {3, 8, 2})), id(p, "badInput"), p.badPlane},
        {"last plane narrower", with(last, randomMatrix(rng, 3, 7)), id(p, "badInput"), p.sizes},
        {"last plane with a row more", with(last, randomMatrix(rng, 4, 8)), id(p, "badInput"), p.sizes},
        {"0 x 2^31 LOWPASS", with(0, ofClass(ArrayClass::Double, {0, beyondInt})), id(p, "badInput"), nullptr},
        {"bad plane and bad scale",
         [&] {
           // Both a plane and SCALE are bad here, and the expected message is about the plane:
           // planes are checked before the scale.
           std::vector<Array> inputs = with(0, ofClass(ArrayClass::Single, {3, 8}));
           inputs.back() = testhost::scalar(kNaN);
           return inputs;
         }(),
         id(p, "badInput"), p.badPlane},
        {"SCALE NaN", with(p.planes, testhost::scalar(kNaN)), id(p, "badScale"), p.badScale},
        {"SCALE 31", with(p.planes, testhost::scalar(31)), id(p, "badScale"), p.badScale},
        {"SCALE +Inf", with(p.planes, testhost::scalar(kInf)), id(p, "badScale"), p.badScale},
        {"SCALE char", with(p.planes, scaleOf(ArrayClass::Char, '1')), id(p, "badScale"), p.badScale},
        {"SCALE complex", with(p.planes, complexScale), id(p, "badScale"), p.badScale},
        {"SCALE 1x2", with(p.planes, testhost::matrix(1, 2, {1, 1})), id(p, "badScale"), p.badScale},
        {"SCALE -1", with(p.planes, testhost::scalar(-1)), id(p, "negativeScale"), p.negativeScale},
        {"SCALE -1.5", with(p.planes, testhost::scalar(-1.5)), id(p, "negativeScale"), p.negativeScale},
        {"SCALE -Inf", with(p.planes, testhost::scalar(-kInf)), id(p, "negativeScale"), p.negativeScale},
        {"SCALE int32 -3", with(p.planes, scaleOf(ArrayClass::Int32, -3)), id(p, "negativeScale"), p.negativeScale},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.label);
      const PluginCall call = callPlugin(pathOf(p.name), 1, c.inputs);
      // The 0 x 2^31 LOWPASS also differs in size from the 3 x 8 planes beside it, so this message
      // shows that the limit on rows and columns is tested before the sizes are compared.
      if (c.message == nullptr) {
        EXPECT_FALSE(call.ok);
        EXPECT_EQ(call.identifier, c.identifier);
        EXPECT_EQ(call.message, std::string(p.name) + " requires fewer than 2^31 rows and columns [LOWPASS].");
      } else {
        expectRefusal(call, c.identifier, c.message);
      }
    }
  }
  // dyrec1 reads the first N elements: columns without rows hold none.
  expectRefusal(
      callPlugin(pathOf("dyrec1"), 1,
                 {ofClass(ArrayClass::Double, {0, 5}), ofClass(ArrayClass::Double, {0, 5}), testhost::scalar(1)}),
      "dyrec1:badInput", "dyrec1 requires at least one row of data [LOWPASS DETAIL].");
}

// The scale is cut toward zero before use: 1.9 runs as 1, 30.5 as 30 and -0.5 as 0. That is why
// -0.5 is accepted here while -1 is refused as negative.
TEST(ExactGateways, OutputEqualsTheNumericStepBitForBit) {
  struct Case {
    std::size_t M, N;
    double scale;
    // The integer scale handed to the numeric routine for the expected result; it must equal the
    // scale above with its fraction cut off.
    int j;
    ArrayClass scaleClass;
  } cases[] = {
      {1, 16, 0, 0, ArrayClass::Double},      {1, 40, 2, 2, ArrayClass::Double},
      {3, 8, 1, 1, ArrayClass::Double},       {2, 3, 0, 0, ArrayClass::Double},
      {5, 1, 0, 0, ArrayClass::Double},       {1, 1, 2, 2, ArrayClass::Double},
      {1, 0, 1, 1, ArrayClass::Double},       {0, 0, 1, 1, ArrayClass::Double},
      {4, 0, 1, 1, ArrayClass::Double},       {1, 5, 3, 3, ArrayClass::Double},
      {24, 24, 1.9, 1, ArrayClass::Double},   {24, 17, -0.5, 0, ArrayClass::Double},
      {12, 10, 30.5, 30, ArrayClass::Double}, {9, 24, 2, 2, ArrayClass::Single},
      {16, 5, 3, 3, ArrayClass::Int32},       {33, 40, 4, 4, ArrayClass::Double},
  };
  std::mt19937_64 rng(2026);
  for (const Plugin* plugin : kPlugins) {
    for (const Case& c : cases) {
      // Planes of 0 x 0 go to dyrec1 alone, whose expected output is then 1 x 0. Both plugins
      // still get empty planes through 1 x 0 and 4 x 0.
      if (plugin == &kDyrec2 && c.M == 0 && c.N == 0) continue;
      SCOPED_TRACE(std::string(plugin->name) + " " + std::to_string(c.M) + "x" + std::to_string(c.N) + " SCALE " +
                   std::to_string(c.scale));
      // About two percent of the elements are non-finite, so the comparison has to accept a NaN as
      // equal to a NaN, which plain == does not.
      const std::vector<Array> inputs = inputsOf(*plugin, rng, c.M, c.N, scaleOf(c.scaleClass, c.scale), 2);
      const Array expected = expectedOutput(*plugin, inputs, c.j);
      expectOutput(callPlugin(pathOf(plugin->name), 1, inputs), expected);
      expectOutput(callPlugin(pathOf(plugin->name), 1, inputs), expected);  // nothing persists
    }
  }
}

TEST(ExactGateways, ReadOnlyTheRealParts) {
  std::mt19937_64 rng(5);
  for (const Plugin* plugin : kPlugins) {
    std::vector<Array> inputs = inputsOf(*plugin, rng, 6, 20, testhost::scalar(1));
    // Computed before the imaginary parts are attached, and from the real parts alone.
    const Array expected = expectedOutput(*plugin, inputs, 1);
    for (int plane = 0; plane < plugin->planes; ++plane) {
      inputs[plane].complex = true;
      // 120 is 6 * 20, one imaginary value per element. Some are non-finite, so mixing them into
      // the result would be hard to miss.
      inputs[plane].imag = awkwardSignal(rng, 120, 5);
    }
    SCOPED_TRACE(plugin->name);
    expectOutput(callPlugin(pathOf(plugin->name), 1, inputs), expected);
  }
}

// Scales reach far past the data on purpose: at scale 5 the spacing is 32 for a 1 x 2 matrix.
// Reconstruction must still return the input, up to rounding.
TEST(ExactGateways, RoundTripFromTheForwardPlugins) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  struct Case {
    std::size_t M, N;
    double scale;
  } cases[] = {{1, 1, 0}, {1, 2, 5}, {7, 1, 2}, {2, 2, 0}, {16, 16, 3}, {31, 45, 2}, {12, 10, 30}, {64, 50, 9}};
  for (const Case& c : cases) {
    std::vector<double> x(c.M * c.N);
    for (double& v : x) v = uniform(rng);
    const Array X = testhost::matrix(c.M, c.N, x);
    SCOPED_TRACE(std::to_string(c.M) + "x" + std::to_string(c.N) + " SCALE " + std::to_string(c.scale));
    // max_element compares magnitudes but yields the signed element, hence the outer fabs: for
    // {0.2, -0.9} the result is 0.9. The dereference needs a non-empty x, which holds because all
    // sizes in the table are at least 1.
    const double largest = std::fabs(
        *std::max_element(x.begin(), x.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }));

    const PluginCall forward2 = callPlugin(pathOf("dyfwd2"), 3, {X, testhost::scalar(c.scale)});
    ASSERT_TRUE(forward2.ok) << forward2.message;
    const PluginCall back2 =
        callPlugin(pathOf("dyrec2"), 1,
                   {forward2.outputs[0], forward2.outputs[1], forward2.outputs[2], testhost::scalar(c.scale)});
    ASSERT_TRUE(back2.ok) << back2.message;
    // The tolerance is relative to the largest input, about 9e-14 when that is 0.9. A NaN in the
    // output fails too, since it compares false with any bound.
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_LE(std::fabs(back2.outputs[0].real[i] - x[i]), 1e-13 * largest);

    // The same numbers become one row for the 1D pair, so 31 x 45 turns into a signal of 1395
    // samples. A single row is needed because dyrec1 reads only as many elements as there are
    // columns.
    const Array row = testhost::matrix(1, x.size(), x);
    const PluginCall forward1 = callPlugin(pathOf("dyfwd1"), 2, {row, testhost::scalar(c.scale)});
    ASSERT_TRUE(forward1.ok) << forward1.message;
    const PluginCall back1 =
        callPlugin(pathOf("dyrec1"), 1, {forward1.outputs[0], forward1.outputs[1], testhost::scalar(c.scale)});
    ASSERT_TRUE(back1.ok) << back1.message;
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_LE(std::fabs(back1.outputs[0].real[i] - x[i]), 1e-13 * largest);
  }
}

// A clean call first counts the allocations; the call is then repeated once per allocation with
// that one made to fail. This relies on the same inputs leading to the same sequence of
// allocations each time.
TEST(ExactGateways, EveryFailedAllocationEndsTheCallWithNothingHeld) {
  std::mt19937_64 rng(99);
  for (const Plugin* plugin : kPlugins) {
    // A local scale and one that solves the axes as a whole.
    for (double scale : {1.0, 4.0}) {
      SCOPED_TRACE(std::string(plugin->name) + " SCALE " + std::to_string(scale));
      const std::vector<Array> inputs = inputsOf(*plugin, rng, 12, 20, testhost::scalar(scale));
      const PluginCall clean = callPlugin(pathOf(plugin->name), 1, inputs);
      ASSERT_TRUE(clean.ok) << clean.fault << clean.message;
      const std::size_t attempts = clean.heap.allocations;
      ASSERT_GT(attempts, 0u);
      // The count starts at 1 and includes the last allocation: with three attempts, k takes the
      // values 1, 2 and 3.
      for (std::size_t k = 1; k <= attempts; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(attempts) + " fails");
        testhost::CallOptions failing;
        failing.failAllocation = k;
        const PluginCall call = callPlugin(pathOf(plugin->name), 1, inputs, failing);
        EXPECT_FALSE(call.ok);
        // An empty fault together with the plugin's own identifier separates an orderly error
        // report from a call that broke down.
        EXPECT_EQ(call.fault, "");
        EXPECT_EQ(call.identifier, id(*plugin, "outOfMemory"));
        EXPECT_EQ(call.message, plugin->outOfMemory);
        EXPECT_EQ(call.heap.liveBlocksAtError, 0u);  // released before the error routine
        EXPECT_EQ(call.heap.liveBlocks, 0u);
        EXPECT_EQ(testhost::liveArrayCount(), 0u);
      }
      testhost::CallOptions noOutput;
      // Now the working memory is granted but the first host array, the output, cannot be created.
      noOutput.failArrayCreation = 1;
      const PluginCall call = callPlugin(pathOf(plugin->name), 1, inputs, noOutput);
      EXPECT_FALSE(call.ok);
      // The identifier belongs to the test host, not the plugin: the host's creation routine
      // raises this error itself, so the plugin gets no chance to clean up afterwards.
      EXPECT_EQ(call.identifier, "testhost:outOfMemory");
      // So the plugin must hold no heap block at the moment it asks for the output array. Moving
      // that request to where working memory is held would break this check.
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);
    }
  }
}

}  // namespace
