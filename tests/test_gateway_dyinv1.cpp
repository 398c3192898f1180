// dyinv1 as a host calls it: loaded with dlopen by the test host, its host
// operations bound by name, its mexFunction called with host arrays.

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/filters.h"
#include "inverse1d/reconstruct1d.h"
#include "tests/bits.h"
#include "tests/gateway_expect.h"
#include "tests/oracle.h"
#include "tests/samples.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;
using testhost::ArrayClass;
using testhost::callPlugin;
using testhost::PluginCall;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Expected texts are spelled out here rather than shared with the plug-in, so rewording a message
// there means changing it here too. The input count message is the one that ends without a full
// stop.
const char* const kOutputCount = "dyinv1 requires one output argument [ARRAY_OUT].";
const char* const kInputCount = "dyinv1 requires three input arguments [LOWPASS DETAIL SCALE]";
const char* const kBadPlane = "dyinv1 requires full double matrices of two dimensions [LOWPASS DETAIL].";
const char* const kSizes = "dyinv1 requires planes of the same size [LOWPASS DETAIL].";
const char* const kBadScale = "dyinv1 requires a real scalar below 31 that is not NaN [SCALE].";
const char* const kOutOfMemory = "dyinv1 could not obtain working memory.";

const std::string kPlugin = std::string(DY_PLUGIN_DIR) + "/dyinv1.so";

// Above this scale the literal reference takes too long; the production
// step, held against it in its own tests, stands in for it.
constexpr int kReferenceScale = 6;

// The value is stored as a double whatever the class tag says, which lets one helper build scales
// of different classes.
Array withScaleClass(ArrayClass arrayClass, double value) {
  Array a = ofClass(arrayClass, {1, 1});
  a.real = {value};
  return a;
}

// ARRAY_OUT for the first N elements of LOWPASS and DETAIL, N their column count.
std::vector<double> expectedOutput(const Array& lowpass, const Array& detail, int j) {
  const int N = static_cast<int>(lowpass.columns());
  // Elements are taken in storage order, not along the first row: for a 3x8 plane the eight values
  // are columns 0 and 1 and the first two elements of column 2. The plane must hold at least N
  // elements, which fails only for zero rows with some columns, a shape the plug-in refuses.
  const std::vector<double> L(lowpass.real.begin(), lowpass.real.begin() + N);
  const std::vector<double> D(detail.real.begin(), detail.real.begin() + N);
  std::vector<double> out(N);
  if (j > kReferenceScale) {
    reconstruct1d(out.data(), L.data(), D.data(), j, N);
    return out;
  }
  std::vector<double> fromDetail(N), fromLowpass(N);
  oracleAtrousConvolve(D.data(), filterK7, fromDetail.data(), j, N, 7);
  oracleAtrousConvolve(L.data(), filterH7, fromLowpass.data(), j, N, 7);
  // The two convolutions are finished separately and then added. Accumulating both into one
  // running sum could round differently and break the exact comparison.
  for (int k = 0; k < N; ++k) out[k] = fromDetail[k] + fromLowpass[k];
  return out;
}

// The ASSERT macros return from this helper alone, so it must return void, and a caller carries on
// after a failure here. They guard the access to outputs[0].
void expectOutput(const PluginCall& call, const std::vector<double>& expected) {
  ASSERT_TRUE(call.ok) << "fault: " << call.fault << " message: " << call.message;
  ASSERT_EQ(call.outputs.size(), 1u);
  const Array& out = call.outputs[0];
  EXPECT_EQ(out.arrayClass, ArrayClass::Double);
  EXPECT_FALSE(out.complex);
  EXPECT_FALSE(out.sparse);
  // The result is a row whatever the input shape: 3x8 planes give 1x8, a 5x1 column gives 1x1, and
  // planes without columns give 1x0.
  EXPECT_EQ(out.dims, (std::vector<std::size_t>{1, expected.size()}));
  EXPECT_TRUE(sameDoubles(out.real, expected));
  // ARRAY_OUT is the one host array a call may create; working memory has to be back with the heap
  // when the call ends.
  EXPECT_EQ(call.arraysCreated, 1u);
  EXPECT_EQ(call.heap.liveBlocks, 0u);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}

std::vector<Array> validInputs() {
  // Seeding on each call makes the inputs identical every time, so the cases differ only in what
  // they change.
  std::mt19937_64 rng(7);
  return {randomMatrix(rng, 1, 12), randomMatrix(rng, 1, 12), testhost::scalar(1)};
}

TEST(Dyinv1Gateway, WrongCountsGiveTheCountMessagesOutputsFirst) {
  // When both counts are wrong, as with 0 outputs and 2 inputs, the output message wins. Cell
  // inputs would be refused for their class if the plug-in looked at them before the counts.
  struct Case {
    int nlhs, nrhs;
    bool cellInputs;  // the counts are tested before any input
    bool outputMessage;
  } cases[] = {
      {0, 3, false, true},  {2, 3, false, true},  {0, 2, false, true},  {2, 4, true, true},
      {1, 0, false, false}, {1, 2, false, false}, {1, 4, false, false}, {1, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("nlhs=" + std::to_string(c.nlhs) + " nrhs=" + std::to_string(c.nrhs) + (c.cellInputs ? " cells" : ""));
    std::vector<Array> inputs = validInputs();
    // Shrinking drops SCALE first, and growing to four adds a scalar 0 at the end.
    inputs.resize(c.nrhs, testhost::scalar(0));
    if (c.cellInputs)
      for (Array& input : inputs) input = ofClass(ArrayClass::Cell, {1, 1});
    expectRefusal(callPlugin(kPlugin, c.nlhs, inputs), "", c.outputMessage ? kOutputCount : kInputCount);
  }
}

TEST(Dyinv1Gateway, RefusesInputsItCannotReadAsTwoSignals) {
  std::mt19937_64 rng(11);
  const Array ok = randomMatrix(rng, 1, 8);
  const Array scale = testhost::scalar(1);
  // 2^31 is the first row count that does not fit an int. Paired with zero columns it needs no
  // element storage, so the limit can be tested cheaply.
  const std::size_t beyondInt = static_cast<std::size_t>(INT_MAX) + 1;
  Array sparse = ok;
  // Only the flag differs from the accepted plane, so the refusal can come from nothing but
  // sparseness.
  sparse.sparse = true;
  Array complexScale = testhost::scalar(1);
  complexScale.complex = true;
  complexScale.imag = {0};
  // The table also fixes precedence: a bad plane is reported before a bad SCALE. Sizes must agree
  // in both dimensions, not just in element count, so a row and a column of eight do not match.
  // Zero rows are refused when there are columns, as in 0x5, yet 0x0 is accepted in kValueCases.
  struct Case {
    std::string label;
    std::vector<Array> inputs;
    const char* identifier;
    const char* message;
  } cases[] = {
      {"single LOWPASS", {ofClass(ArrayClass::Single, {1, 8}), ok, scale}, "dyinv1:badInput", kBadPlane},
      {"int32 DETAIL", {ok, ofClass(ArrayClass::Int32, {1, 8}), scale}, "dyinv1:badInput", kBadPlane},
      {"logical DETAIL", {ok, ofClass(ArrayClass::Logical, {1, 8}), scale}, "dyinv1:badInput", kBadPlane},
      {"char LOWPASS", {ofClass(ArrayClass::Char, {1, 8}), ok, scale}, "dyinv1:badInput", kBadPlane},
      {"cell DETAIL", {ok, ofClass(ArrayClass::Cell, {1, 8}), scale}, "dyinv1:badInput", kBadPlane},
      {"struct LOWPASS", {ofClass(ArrayClass::Struct, {1, 1}), ok, scale}, "dyinv1:badInput", kBadPlane},
      {"sparse DETAIL", {ok, sparse, scale}, "dyinv1:badInput", kBadPlane},
      {"3-d LOWPASS", {ofClass(ArrayClass::Double, {1, 8, 2}), ok, scale}, "dyinv1:badInput", kBadPlane},
      {"DETAIL shorter", {ok, randomMatrix(rng, 1, 7), scale}, "dyinv1:badInput", kSizes},
      {"DETAIL a column", {ok, randomMatrix(rng, 8, 1), scale}, "dyinv1:badInput", kSizes},
      {"DETAIL with a row more", {ok, randomMatrix(rng, 2, 8), scale}, "dyinv1:badInput", kSizes},
      {"0x5 signals",
       {ofClass(ArrayClass::Double, {0, 5}), ofClass(ArrayClass::Double, {0, 5}), scale},
       "dyinv1:badInput",
       "dyinv1 requires at least one row of data [LOWPASS DETAIL]."},
      {"2^31x0 signals",
       {ofClass(ArrayClass::Double, {beyondInt, 0}), ofClass(ArrayClass::Double, {beyondInt, 0}), scale},
       "dyinv1:badInput",
       "dyinv1 requires fewer than 2^31 rows and columns [LOWPASS]."},
      {"bad plane and bad scale",
       {ofClass(ArrayClass::Single, {1, 8}), ok, testhost::scalar(kNaN)},
       "dyinv1:badInput",
       kBadPlane},
      {"SCALE NaN", {ok, ok, testhost::scalar(kNaN)}, "dyinv1:badScale", kBadScale},
      {"SCALE 31", {ok, ok, testhost::scalar(31)}, "dyinv1:badScale", kBadScale},
      {"SCALE +Inf", {ok, ok, testhost::scalar(kInf)}, "dyinv1:badScale", kBadScale},
      {"SCALE single 31", {ok, ok, withScaleClass(ArrayClass::Single, 31)}, "dyinv1:badScale", kBadScale},
      {"SCALE char", {ok, ok, withScaleClass(ArrayClass::Char, '1')}, "dyinv1:badScale", kBadScale},
      {"SCALE complex", {ok, ok, complexScale}, "dyinv1:badScale", kBadScale},
      {"SCALE 1x2", {ok, ok, testhost::matrix(1, 2, {1, 1})}, "dyinv1:badScale", kBadScale},
      {"SCALE 0x0", {ok, ok, testhost::matrix(0, 0, {})}, "dyinv1:badScale", kBadScale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expectRefusal(callPlugin(kPlugin, 1, c.inputs), c.identifier, c.message);
  }
}

// One accepted call: the plane shape, SCALE as the host passes it, and the scale the expected
// output uses. Entries that stop after j get a double SCALE and two percent non-finite elements.
struct ValueCase {
  std::size_t M, N;
  double scale;
  int j;  // the scale the output is computed at
  ArrayClass scaleClass = ArrayClass::Double;
  int nonFinitePercent = 2;
};

// Truncation decides the sign: -0.5 becomes 0 and is an ordinary scale, while -1.5 becomes -1.
// SCALE 30.5 is accepted as 30 although 31 is refused; it is the one entry above kReferenceScale,
// so its expected output comes from reconstruct1d.
const ValueCase kValueCases[] = {
    // Shapes: a row, a matrix (its first N elements), a column, empty.
    {1, 16, 0, 0},
    {1, 64, 1, 1, ArrayClass::Double, 0},
    {1, 40, 2, 2},
    {3, 8, 1, 1},
    {2, 3, 0, 0},
    {5, 1, -1, -1},
    {5, 1, 0, 0},
    {1, 1, 2, 2},
    {1, 0, 1, 1},
    {3, 0, 1, 1},
    {0, 0, 1, 1},
    {1, 5, 3, 3},  // beyond one mirror image: served periodically
    // SCALE truncated toward zero; every SCALE of -1 or less is a negative scale.
    {1, 24, 1.9, 1},
    {1, 24, -0.5, 0},
    {1, 24, -1.5, -1},
    {1, 24, -kInf, -1},
    {1, 24, -1e300, -1},
    {1, 3, 30.5, 30},
    {1, 24, 2, 2, ArrayClass::Single},
    {1, 24, 2, 2, ArrayClass::Int32},
};

TEST(Dyinv1Gateway, OutputEqualsTheLiteralCompositionBitForBit) {
  std::mt19937_64 rng(2025);
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(std::to_string(c.M) + "x" + std::to_string(c.N) + " SCALE " + std::to_string(c.scale));
    Array scale = withScaleClass(c.scaleClass, c.scale);
    // Braced initialisation evaluates from left to right, so LOWPASS and DETAIL draw from the
    // generator in a fixed order and the data repeat from run to run.
    const std::vector<Array> inputs = {randomMatrix(rng, c.M, c.N, c.nonFinitePercent),
                                       randomMatrix(rng, c.M, c.N, c.nonFinitePercent), scale};
    const std::vector<double> expected = expectedOutput(inputs[0], inputs[1], c.j);
    expectOutput(callPlugin(kPlugin, 1, inputs), expected);
    expectOutput(callPlugin(kPlugin, 1, inputs), expected);  // nothing persists
  }
}

TEST(Dyinv1Gateway, ReadsOnlyTheRealParts) {
  std::mt19937_64 rng(5);
  std::vector<Array> inputs = {randomMatrix(rng, 1, 20), randomMatrix(rng, 1, 20), testhost::scalar(1)};
  // Computed before the imaginary parts are attached, so any influence they had on the output
  // would show as a difference. Complex planes are accepted, unlike a complex SCALE.
  const std::vector<double> expected = expectedOutput(inputs[0], inputs[1], 1);
  for (int plane = 0; plane < 2; ++plane) {
    inputs[plane].complex = true;
    inputs[plane].imag = awkwardSignal(rng, 20, 5);
  }
  expectOutput(callPlugin(kPlugin, 1, inputs), expected);
}

TEST(Dyinv1Gateway, EveryFailedAllocationEndsTheCallWithNothingHeld) {
  std::mt19937_64 rng(99);
  // Both an ordinary and a negative scale are swept, so a separate route for negative scales would
  // have its own allocations failed too.
  for (double scale : {1.0, -1.0}) {
    SCOPED_TRACE("SCALE " + std::to_string(scale));
    const std::vector<Array> inputs = {randomMatrix(rng, 1, 16), randomMatrix(rng, 1, 16), testhost::scalar(scale)};
    const PluginCall clean = callPlugin(kPlugin, 1, inputs);
    ASSERT_TRUE(clean.ok) << clean.fault << clean.message;
    // A successful run tells how many allocations there are to fail. The check that follows keeps
    // the loop from passing without having tested anything.
    const std::size_t attempts = clean.heap.allocations;
    ASSERT_GT(attempts, 0u);
    // Allocations count from 1, and the inputs stay the same, so each k fails one request that the
    // successful run was seen to make.
    for (std::size_t k = 1; k <= attempts; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(attempts) + " fails");
      testhost::CallOptions failing;
      failing.failAllocation = k;
      const PluginCall call = callPlugin(kPlugin, 1, inputs, failing);
      EXPECT_FALSE(call.ok);
      // An empty fault together with the plug-in's own identifier shows an orderly error. The MEX
      // error routine does not return to its caller, so blocks still held at that moment could not
      // be freed by later plug-in code.
      EXPECT_EQ(call.fault, "");
      EXPECT_EQ(call.identifier, "dyinv1:outOfMemory");
      EXPECT_EQ(call.message, kOutOfMemory);
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);  // released before the error routine
      EXPECT_EQ(call.heap.liveBlocks, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);
    }
    // ARRAY_OUT that the host cannot create ends the call in the host, before
    // the plug-in holds anything of its own.
    testhost::CallOptions noOutput;
    noOutput.failArrayCreation = 1;
    const PluginCall call = callPlugin(kPlugin, 1, inputs, noOutput);
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.fault, "");
    // The host's identifier, not dyinv1:outOfMemory, shows which side ended the call. With no
    // blocks live at the error, ARRAY_OUT has to be created before working memory is obtained;
    // reversing that order would leave blocks held when the host stops the call.
    EXPECT_EQ(call.identifier, "testhost:outOfMemory");
    EXPECT_EQ(call.arraysCreated, 0u);
    EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
    EXPECT_EQ(testhost::liveArrayCount(), 0u);
  }
}

}  // namespace
