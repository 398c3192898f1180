// SPDX-License-Identifier: BSD-3-Clause
// The plug-ins of plugins.tsv as a host calls them: loaded with dlopen by
// the test host, their host operations bound by name, their mexFunction
// called with host arrays. Each plug-in is a row of tests/gateway_rows.h and
// has its rows in every table of cases here. Results are held against the
// literal sums of tests/step_reference.h: the oracle's at the scales it can
// afford, the gap-skipping form's above them.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/bits.h"
#include "tests/gateway_expect.h"
#include "tests/gateway_rows.h"
#include "tests/samples.h"
#include "tests/step_reference.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;
using testhost::ArrayClass;
using testhost::callPlugin;
using testhost::PluginCall;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Plugin = PluginRow;

// It returns a reference to the row itself, so addresses can be compared with those of
// kPluginRows. The constants below call it during start-up, where the exception has no handler: a
// name without a row ends the program before a test runs.
const Plugin& rowOf(const char* name) {
  const Plugin* row = pluginRow(name);
  if (row == nullptr) throw std::logic_error(std::string("no row in tests/gateway_rows.h for ") + name);
  return *row;
}

// References to rows, not copies. The case tables store their addresses, and the shape test skips
// dyfwd1 by comparing addresses, which works because kDyfwd1 is the row in kPluginRows.
const Plugin& kDyfwd1 = rowOf("dyfwd1");
const Plugin& kDyfwd2 = rowOf("dyfwd2");
const Plugin& kDyinv2 = rowOf("dyinv2");
const Plugin& kDyinv1 = rowOf("dyinv1");

// The plug-ins of plugins.tsv, in the order of their rows.
const char* const kTableNames[] = {DY_PLUGIN_NAMES};

// Every plug-in of the table among the plug-ins a table of cases names.
void expectEveryPlugin(const std::set<std::string>& named, const char* table) {
  // EXPECT lets the loop go on, so one run lists all plug-ins that a table leaves out. Tests with
  // a table of their own collect the names they used and call this at the end, which makes a newly
  // built plug-in without cases fail.
  for (const char* name : kTableNames)
    EXPECT_EQ(named.count(name), 1u) << name << " has no rows in the cases of " << table;
}

std::string pathOf(const Plugin& plugin) { return std::string(DY_PLUGIN_DIR) + "/" + plugin.name + ".so"; }

// For example dyfwd1 with badInput gives "dyfwd1:badInput".
std::string identifierOf(const Plugin& plugin, const char* what) { return std::string(plugin.name) + ":" + what; }

// The oracle costs 2^j per sample: above this scale the gap-skipping form of
// the same sums stands in for it.
constexpr int kReferenceScale = 6;

// The argument is a copy, so the caller's array stays full. Class, size and values are kept and
// only the mark changes.
Array sparseOf(Array a) {
  a.sparse = true;
  return a;
}

// The array stays marked complex when im is 0, so the scale test can ask for a refusal that
// depends on the mark and not on the value.
Array complexScalar(double re, double im) {
  Array a = testhost::scalar(re);
  a.complex = true;
  a.imag = {im};
  return a;
}

// The number is kept as a double under any class, so one value can be tried as Single, Int32 or
// Logical without conversion.
Array scaleOf(ArrayClass arrayClass, double value) {
  Array a = ofClass(arrayClass, {1, 1});
  a.real = {value};
  return a;
}

// Arguments that pass every check, for the plug-in's count of inputs.
std::vector<Array> validInputs(const Plugin& plugin) {
  // The generator is local with a fixed seed, so repeated calls for one plug-in give the same
  // arrays, whichever tests ran before.
  std::mt19937_64 rng(7);
  std::vector<Array> inputs;
  // inputs() counts SCALE as well, so there are inputs() - 1 planes: one for dyfwd1, three for
  // dyinv2. An 8 x 8 plane suits both kinds of plug-in, as a 1D one reads its first 8 elements.
  for (int plane = 0; plane + 1 < plugin.inputs(); ++plane) inputs.push_back(randomMatrix(rng, 8, 8));
  inputs.push_back(testhost::scalar(1));
  return inputs;
}

struct Plane {
  std::size_t M, N;
  std::vector<double> values;
};

// The outputs of the plug-in's step on its planes at the scale j: a 1D step
// reads the first N elements of each plane (N its column count).
std::vector<Plane> expectedOutputs(const Plugin& plugin, const std::vector<Array>& inputs, int j) {
  // With M set to 1 the product M * N below picks the first N elements for a 1D step and the whole
  // plane for a 2D one. A 1D step on a 0 x 5 plane must not come here: five elements would be
  // copied from an empty vector. Those shapes are refused, so callers ask just for shapes that are
  // served.
  const std::size_t M = plugin.readsFirstElements() ? 1 : inputs[0].rows(), N = inputs[0].columns();
  Planes planes;
  for (int plane = 0; plane + 1 < plugin.inputs(); ++plane)
    planes.emplace_back(inputs[plane].real.begin(), inputs[plane].real.begin() + M * N);
  // At j = 6 the oracle needs 64 terms per sample; at j = 30 it would need about 10^9, so the
  // cases at 9 and 30 use the gap-skipping form. Negative scales go to the oracle.
  const LiteralForm& form = j <= kReferenceScale ? kOracleForm : kGapForm;
  std::vector<Plane> out;
  // The outputs take the shape as read, not that of the input array: a 3 x 8 input to a 1D step
  // gives 1 x 8.
  for (std::vector<double>& values :
       literalStep(plugin.step, form, planes, j, static_cast<int>(M), static_cast<int>(N)))
    out.push_back(Plane{M, N, std::move(values)});
  return out;
}

// A call that succeeded, its outputs real full double matrices equal to the
// expected planes bit for bit, and nothing of the plug-in's left behind.
void expectOutputs(const PluginCall& call, const std::vector<Plane>& expected) {
  // These asserts end the helper, not the calling test. They guard the loop, which indexes
  // call.outputs by the expected count.
  ASSERT_TRUE(call.ok) << "fault: " << call.fault << " message: " << call.message;
  ASSERT_EQ(call.outputs.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("output " + std::to_string(k));
    const Array& out = call.outputs[k];
    EXPECT_EQ(out.arrayClass, ArrayClass::Double);
    EXPECT_FALSE(out.complex);
    EXPECT_FALSE(out.sparse);
    EXPECT_EQ(out.dims, (std::vector<std::size_t>{expected[k].M, expected[k].N}));
    // Cases with non-finite samples can give NaN, which == reports as unequal to itself;
    // sameDoubles is used so that such outputs can match.
    EXPECT_TRUE(sameDoubles(out.real, expected[k].values));
  }
  // The gateway may create its outputs and no other host array. After the call neither a block of
  // working memory nor a host array may remain.
  EXPECT_EQ(call.arraysCreated, expected.size());
  EXPECT_EQ(call.heap.liveBlocks, 0u);
  EXPECT_EQ(testhost::liveArrayCount(), 0u);
}

TEST(Gateways, WrongCountsGiveTheCountMessagesOutputsFirst) {
  // nlhs and nrhs are absolute counts here. Rows with both wrong, such as dyfwd1 with 1 output and
  // 1 input, expect the output message and so fix the order of the two tests.
  struct Case {
    const Plugin* plugin;
    int nlhs, nrhs;
    bool cellInputs;  // the counts are tested before any input
    bool outputMessage;
  } cases[] = {
      {&kDyfwd1, 0, 2, false, true},  {&kDyfwd1, 1, 2, false, true},  {&kDyfwd1, 3, 2, false, true},
      {&kDyfwd1, 1, 1, false, true},  {&kDyfwd1, 2, 0, false, false}, {&kDyfwd1, 2, 1, false, false},
      {&kDyfwd1, 2, 3, false, false}, {&kDyfwd1, 0, 2, true, true},   {&kDyfwd1, 2, 3, true, false},
      {&kDyfwd2, 0, 2, false, true},  {&kDyfwd2, 2, 2, false, true},  {&kDyfwd2, 4, 2, false, true},
      {&kDyfwd2, 2, 1, false, true},  {&kDyfwd2, 3, 0, false, false}, {&kDyfwd2, 3, 1, false, false},
      {&kDyfwd2, 3, 3, false, false}, {&kDyfwd2, 1, 3, true, true},   {&kDyfwd2, 3, 1, true, false},
      {&kDyinv2, 0, 4, false, true},  {&kDyinv2, 2, 4, false, true},  {&kDyinv2, 0, 3, false, true},
      {&kDyinv2, 1, 0, false, false}, {&kDyinv2, 1, 3, false, false}, {&kDyinv2, 1, 5, false, false},
      {&kDyinv2, 2, 5, true, true},   {&kDyinv2, 1, 2, true, false},  {&kDyinv1, 0, 3, false, true},
      {&kDyinv1, 2, 3, false, true},  {&kDyinv1, 0, 2, false, true},  {&kDyinv1, 2, 4, true, true},
      {&kDyinv1, 1, 0, false, false}, {&kDyinv1, 1, 2, false, false}, {&kDyinv1, 1, 4, false, false},
      {&kDyinv1, 1, 2, true, false},
  };
  std::set<std::string> named;
  for (const Case& c : cases) {
    named.insert(c.plugin->name);
    SCOPED_TRACE(std::string(c.plugin->name) + " nlhs=" + std::to_string(c.nlhs) + " nrhs=" + std::to_string(c.nrhs) +
                 (c.cellInputs ? " cells" : ""));
    // The list starts out valid and is then cut or lengthened to nrhs: dyinv2 with 3 keeps its
    // planes and loses SCALE, with 5 it gains a scalar 0. With the right number of inputs, the
    // output count is the one thing wrong unless the case asks for cells.
    std::vector<Array> inputs = validInputs(*c.plugin);
    inputs.resize(c.nrhs, testhost::scalar(0));
    if (c.cellInputs)
      for (Array& input : inputs) input = ofClass(ArrayClass::Cell, {1, 1});
    // mexErrMsgTxt: no identifier.
    expectRefusal(callPlugin(pathOf(*c.plugin), c.nlhs, inputs), "",
                  c.outputMessage ? c.plugin->outputCountMessage : c.plugin->inputCountMessage);
  }
  expectEveryPlugin(named, "WrongCountsGiveTheCountMessagesOutputsFirst");
}

TEST(Gateways, RefuseInputsThatCannotBeReadAsDoubleMatrices) {
  std::mt19937_64 rng(11);
  const Array ok = randomMatrix(rng, 8, 8);
  const Array signal = randomMatrix(rng, 1, 8);
  const Array scale = testhost::scalar(1);
  // 2^31, with the cast ahead of the addition to keep INT_MAX + 1 from overflowing. Paired with a
  // zero dimension the array has no elements and needs no storage. The 0x2^31 cases of dyfwd1 and
  // dyinv1 have no rows either, yet expect the message on the limit, so the limit is tested before
  // the row count.
  const std::size_t beyondInt = static_cast<std::size_t>(INT_MAX) + 1;
  // Some cases pin more than one rule. "bad input and bad scale" must end as badInput, so the
  // planes are judged before SCALE. In "VER_DETAIL transposed" the planes are 4 x 16, 8 x 8 and 16
  // x 4, 64 elements each, so comparing element counts would not find the mismatch; rows and
  // columns must be compared.
  struct Case {
    std::string label;
    const Plugin* plugin;
    std::vector<Array> inputs;
    const char* message;  // null: the plug-in's message for a bad ARRAY_IN or plane
  } cases[] = {
      {"single", &kDyfwd1, {ofClass(ArrayClass::Single, {1, 8}), scale}, nullptr},
      {"int32", &kDyfwd1, {ofClass(ArrayClass::Int32, {1, 8}), scale}, nullptr},
      {"logical", &kDyfwd1, {ofClass(ArrayClass::Logical, {1, 8}), scale}, nullptr},
      {"char", &kDyfwd1, {ofClass(ArrayClass::Char, {1, 8}), scale}, nullptr},
      {"cell", &kDyfwd1, {ofClass(ArrayClass::Cell, {1, 8}), scale}, nullptr},
      {"struct", &kDyfwd1, {ofClass(ArrayClass::Struct, {1, 1}), scale}, nullptr},
      {"sparse", &kDyfwd1, {sparseOf(ok), scale}, nullptr},
      {"3-d", &kDyfwd1, {ofClass(ArrayClass::Double, {1, 8, 2}), scale}, nullptr},
      {"0x5",
       &kDyfwd1,
       {ofClass(ArrayClass::Double, {0, 5}), scale},
       "program requires at least one row of data [ARRAY_IN]."},
      {"0x2^31",
       &kDyfwd1,
       {ofClass(ArrayClass::Double, {0, beyondInt}), scale},
       "program requires fewer than 2^31 columns [ARRAY_IN]."},
      {"bad input and bad scale", &kDyfwd1, {ofClass(ArrayClass::Single, {1, 8}), testhost::scalar(kNaN)}, nullptr},

      {"single", &kDyfwd2, {ofClass(ArrayClass::Single, {8, 8}), scale}, nullptr},
      {"int32", &kDyfwd2, {ofClass(ArrayClass::Int32, {8, 8}), scale}, nullptr},
      {"logical", &kDyfwd2, {ofClass(ArrayClass::Logical, {8, 8}), scale}, nullptr},
      {"char", &kDyfwd2, {ofClass(ArrayClass::Char, {8, 8}), scale}, nullptr},
      {"cell", &kDyfwd2, {ofClass(ArrayClass::Cell, {8, 8}), scale}, nullptr},
      {"struct", &kDyfwd2, {ofClass(ArrayClass::Struct, {1, 1}), scale}, nullptr},
      {"sparse", &kDyfwd2, {sparseOf(ok), scale}, nullptr},
      {"sparse logical", &kDyfwd2, {sparseOf(ofClass(ArrayClass::Logical, {8, 8})), scale}, nullptr},
      {"RGB image", &kDyfwd2, {ofClass(ArrayClass::Double, {8, 8, 3}), scale}, nullptr},
      {"2^31x0",
       &kDyfwd2,
       {ofClass(ArrayClass::Double, {beyondInt, 0}), scale},
       "dyfwd2 requires fewer than 2^31 rows and columns [ARRAY_IN]."},

      {"single LOWPASS", &kDyinv2, {ofClass(ArrayClass::Single, {8, 8}), ok, ok, scale}, nullptr},
      {"int32 HOR_DETAIL", &kDyinv2, {ok, ofClass(ArrayClass::Int32, {8, 8}), ok, scale}, nullptr},
      {"logical VER_DETAIL", &kDyinv2, {ok, ok, ofClass(ArrayClass::Logical, {8, 8}), scale}, nullptr},
      {"char LOWPASS", &kDyinv2, {ofClass(ArrayClass::Char, {8, 8}), ok, ok, scale}, nullptr},
      {"cell HOR_DETAIL", &kDyinv2, {ok, ofClass(ArrayClass::Cell, {8, 8}), ok, scale}, nullptr},
      {"struct VER_DETAIL", &kDyinv2, {ok, ok, ofClass(ArrayClass::Struct, {1, 1}), scale}, nullptr},
      {"sparse HOR_DETAIL", &kDyinv2, {ok, sparseOf(ok), ok, scale}, nullptr},
      {"3-d VER_DETAIL", &kDyinv2, {ok, ok, ofClass(ArrayClass::Double, {8, 8, 2}), scale}, nullptr},
      {"2^31x0 planes",
       &kDyinv2,
       {ofClass(ArrayClass::Double, {beyondInt, 0}), ofClass(ArrayClass::Double, {beyondInt, 0}),
        ofClass(ArrayClass::Double, {beyondInt, 0}), scale},
       "dyinv2 requires fewer than 2^31 rows and columns [LOWPASS]."},
      {"HOR_DETAIL with a row fewer",
       &kDyinv2,
       {ok, randomMatrix(rng, 7, 8), ok, scale},
       "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL]."},
      {"VER_DETAIL with a column fewer",
       &kDyinv2,
       {ok, ok, randomMatrix(rng, 8, 7), scale},
       "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL]."},
      {"HOR_DETAIL larger",
       &kDyinv2,
       {ok, randomMatrix(rng, 9, 9), ok, scale},
       "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL]."},
      {"VER_DETAIL transposed",
       &kDyinv2,
       {randomMatrix(rng, 4, 16), ok, randomMatrix(rng, 16, 4), scale},
       "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL]."},

      {"single LOWPASS", &kDyinv1, {ofClass(ArrayClass::Single, {1, 8}), signal, scale}, nullptr},
      {"int32 DETAIL", &kDyinv1, {signal, ofClass(ArrayClass::Int32, {1, 8}), scale}, nullptr},
      {"logical DETAIL", &kDyinv1, {signal, ofClass(ArrayClass::Logical, {1, 8}), scale}, nullptr},
      {"char LOWPASS", &kDyinv1, {ofClass(ArrayClass::Char, {1, 8}), signal, scale}, nullptr},
      {"cell DETAIL", &kDyinv1, {signal, ofClass(ArrayClass::Cell, {1, 8}), scale}, nullptr},
      {"struct LOWPASS", &kDyinv1, {ofClass(ArrayClass::Struct, {1, 1}), signal, scale}, nullptr},
      {"sparse DETAIL", &kDyinv1, {signal, sparseOf(signal), scale}, nullptr},
      {"3-d LOWPASS", &kDyinv1, {ofClass(ArrayClass::Double, {1, 8, 2}), signal, scale}, nullptr},
      {"DETAIL shorter",
       &kDyinv1,
       {signal, randomMatrix(rng, 1, 7), scale},
       "dyinv1 requires planes of the same size [LOWPASS DETAIL]."},
      {"DETAIL a column",
       &kDyinv1,
       {signal, randomMatrix(rng, 8, 1), scale},
       "dyinv1 requires planes of the same size [LOWPASS DETAIL]."},
      {"DETAIL with a row more",
       &kDyinv1,
       {signal, randomMatrix(rng, 2, 8), scale},
       "dyinv1 requires planes of the same size [LOWPASS DETAIL]."},
      {"0x5 signals",
       &kDyinv1,
       {ofClass(ArrayClass::Double, {0, 5}), ofClass(ArrayClass::Double, {0, 5}), scale},
       "dyinv1 requires at least one row of data [LOWPASS DETAIL]."},
      {"0x2^31 signals",
       &kDyinv1,
       {ofClass(ArrayClass::Double, {0, beyondInt}), ofClass(ArrayClass::Double, {0, beyondInt}), scale},
       "dyinv1 requires fewer than 2^31 rows and columns [LOWPASS]."},
      {"bad plane and bad scale",
       &kDyinv1,
       {ofClass(ArrayClass::Single, {1, 8}), signal, testhost::scalar(kNaN)},
       nullptr},
  };
  std::set<std::string> named;
  for (const Case& c : cases) {
    named.insert(c.plugin->name);
    SCOPED_TRACE(std::string(c.plugin->name) + " " + c.label);
    // The number of outputs asked for is the right one, so the call gets past the count tests and
    // the refusal comes from the inputs.
    expectRefusal(callPlugin(pathOf(*c.plugin), c.plugin->outputs(), c.inputs), identifierOf(*c.plugin, "badInput"),
                  c.message != nullptr ? c.message : c.plugin->badInputMessage);
  }
  expectEveryPlugin(named, "RefuseInputsThatCannotBeReadAsDoubleMatrices");
}

TEST(Gateways, RefuseScalesThatAreNotRealNumericScalarsBelow31) {
  // The limit applies to the value and must be tested before the conversion to int: 2^31 and 1e300
  // do not fit an int, and converting them is undefined in C++. NaN fails every comparison, so it
  // has to be caught explicitly. 31 is the smallest refused value, while 30.99 is served as 30 in
  // kValueCases.
  const struct {
    std::string label;
    Array scale;
  } scales[] = {
      {"char", scaleOf(ArrayClass::Char, '1')},
      {"logical", scaleOf(ArrayClass::Logical, 1)},
      {"cell", ofClass(ArrayClass::Cell, {1, 1})},
      {"struct", ofClass(ArrayClass::Struct, {1, 1})},
      {"complex", complexScalar(1, 1)},
      {"complex with zero imaginary part", complexScalar(1, 0)},
      {"sparse", sparseOf(testhost::scalar(1))},
      {"1x2", testhost::matrix(1, 2, {1, 1})},
      {"0x0", testhost::matrix(0, 0, {})},
      {"NaN", testhost::scalar(kNaN)},
      {"31", testhost::scalar(31)},
      {"31.5", testhost::scalar(31.5)},
      {"2^31", testhost::scalar(2147483648.0)},
      {"1e300", testhost::scalar(1e300)},
      {"+Inf", testhost::scalar(kInf)},
      {"int32 31", scaleOf(ArrayClass::Int32, 31)},
      {"single 31", scaleOf(ArrayClass::Single, 31)},
  };
  // The loop runs over the rows themselves, so a new plug-in is covered without an entry here and
  // no check of the names is needed.
  for (const Plugin& row : kPluginRows) {
    const Plugin* plugin = &row;
    for (const auto& s : scales) {
      SCOPED_TRACE(std::string(plugin->name) + " SCALE " + s.label);
      std::vector<Array> inputs = validInputs(*plugin);
      // SCALE is the last input of these plug-ins, whatever their number of planes.
      inputs.back() = s.scale;
      expectRefusal(callPlugin(pathOf(*plugin), plugin->outputs(), inputs), identifierOf(*plugin, "badScale"),
                    plugin->badScaleMessage);
    }
  }
}

// One served call. nonFinitePercent comes last with a default of 0, so a row that leaves it out
// has finite samples.
struct ValueCase {
  const Plugin* plugin;
  std::size_t M, N;
  double scale;
  int j;  // the scale the outputs are computed at
  ArrayClass scaleClass;
  int nonFinitePercent = 0;
};

std::string describe(const ValueCase& c) {
  return std::string(c.plugin->name) + " " + std::to_string(c.M) + "x" + std::to_string(c.N) + " SCALE " +
         std::to_string(c.scale) + " j=" + std::to_string(c.j);
}

// The planes advance the caller's generator, so a row's data depend on the rows before it. SCALE
// is built in the class the row names.
std::vector<Array> randomInputs(const ValueCase& c, std::mt19937_64& rng) {
  std::vector<Array> inputs;
  for (int plane = 0; plane < c.plugin->inputs() - 1; ++plane)
    inputs.push_back(randomMatrix(rng, c.M, c.N, c.nonFinitePercent));
  inputs.push_back(scaleOf(c.scaleClass, c.scale));
  return inputs;
}

const ArrayClass D = ArrayClass::Double;

// j is written out and not computed from SCALE, so truncation and clamping are checked against a
// separate statement: 1.9 gives 1, -0.5 gives 0, and -1.5, -1e300 and -Inf give -1. The last two
// do not fit an int, so they must be clamped before conversion. The table takes addresses through
// kDyfwd1 and the other references, which are bound at start-up in file order, so it must stay
// below them.
const ValueCase kValueCases[] = {
    // Shapes: row, matrix (its first N elements), column, empty.
    {&kDyfwd1, 1, 16, 0, 0, D},
    {&kDyfwd1, 1, 64, 0, 0, D, 3},
    {&kDyfwd1, 1, 16, 1, 1, D},
    {&kDyfwd1, 3, 8, 1, 1, D},
    {&kDyfwd1, 2, 3, 0, 0, D},
    {&kDyfwd1, 5, 1, -1, -1, D},
    {&kDyfwd1, 5, 1, 0, 0, D},
    {&kDyfwd1, 1, 1, 2, 2, D},
    {&kDyfwd1, 3, 0, 1, 1, D},
    {&kDyfwd1, 0, 0, 1, 1, D},
    // SCALE truncated toward zero; every SCALE of -1 or less is a negative scale.
    {&kDyfwd1, 1, 16, 1.9, 1, D},
    {&kDyfwd1, 1, 16, 2, 2, D},
    {&kDyfwd1, 1, 16, -0.5, 0, D},
    {&kDyfwd1, 1, 16, -1.5, -1, D},
    {&kDyfwd1, 1, 16, -kInf, -1, D},
    {&kDyfwd1, 1, 16, -1e300, -1, D},
    {&kDyfwd1, 1, 16, 30.99, 30, D},
    {&kDyfwd1, 1, 16, 2, 2, ArrayClass::Single},
    {&kDyfwd1, 1, 16, 2, 2, ArrayClass::Int32},

    {&kDyfwd2, 8, 8, 0, 0, D},
    {&kDyfwd2, 24, 20, 1, 1, D, 1},
    {&kDyfwd2, 16, 12, 1, 1, D},
    {&kDyfwd2, 9, 7, 1.9, 1, D},
    {&kDyfwd2, 16, 16, 2, 2, D},
    {&kDyfwd2, 8, 8, -0.5, 0, D},
    {&kDyfwd2, 8, 8, -1.5, -1, D},
    {&kDyfwd2, 8, 8, -kInf, -1, D},
    {&kDyfwd2, 8, 8, -1e300, -1, D},
    {&kDyfwd2, 3, 3, 30.5, 30, D},
    {&kDyfwd2, 8, 8, 1, 1, ArrayClass::Int32},
    {&kDyfwd2, 1, 8, 1, 1, D},
    {&kDyfwd2, 8, 1, 1, 1, D},
    {&kDyfwd2, 0, 5, 1, 1, D},
    {&kDyfwd2, 5, 0, 1, 1, D},
    {&kDyfwd2, 0, 0, 0, 0, D},

    {&kDyinv2, 12, 12, 0, 0, D},
    {&kDyinv2, 40, 36, 0, 0, D, 1},
    {&kDyinv2, 12, 14, 1, 1, D},
    {&kDyinv2, 13, 12, 1.9, 1, D},
    {&kDyinv2, 12, 13, 2, 2, D},
    {&kDyinv2, 9, 9, -0.5, 0, D},
    {&kDyinv2, 9, 9, -1.5, -1, D},
    {&kDyinv2, 9, 9, -kInf, -1, D},
    {&kDyinv2, 9, 9, -1e300, -1, D},
    {&kDyinv2, 2, 2, 30.5, 30, D},
    {&kDyinv2, 9, 9, 1, 1, ArrayClass::Single},
    {&kDyinv2, 1, 5, 0, 0, D},
    {&kDyinv2, 0, 4, 1, 1, D},
    {&kDyinv2, 4, 0, 1, 1, D},

    // Shapes: a row, a matrix (its first N elements), a column, empty.
    {&kDyinv1, 1, 16, 0, 0, D, 2},
    {&kDyinv1, 1, 64, 1, 1, D, 0},
    {&kDyinv1, 1, 40, 2, 2, D, 2},
    {&kDyinv1, 3, 8, 1, 1, D, 2},
    {&kDyinv1, 2, 3, 0, 0, D, 2},
    {&kDyinv1, 5, 1, -1, -1, D, 2},
    {&kDyinv1, 5, 1, 0, 0, D, 2},
    {&kDyinv1, 1, 1, 2, 2, D, 2},
    {&kDyinv1, 1, 0, 1, 1, D, 2},
    {&kDyinv1, 3, 0, 1, 1, D, 2},
    {&kDyinv1, 0, 0, 1, 1, D, 2},
    {&kDyinv1, 1, 5, 3, 3, D, 2},  // beyond one mirror image: served periodically
    {&kDyinv1, 1, 24, 1.9, 1, D, 2},
    {&kDyinv1, 1, 24, -0.5, 0, D, 2},
    {&kDyinv1, 1, 24, -1.5, -1, D, 2},
    {&kDyinv1, 1, 24, -kInf, -1, D, 2},
    {&kDyinv1, 1, 24, -1e300, -1, D, 2},
    {&kDyinv1, 1, 3, 30.5, 30, D, 2},
    {&kDyinv1, 1, 24, 2, 2, ArrayClass::Single, 2},
    {&kDyinv1, 1, 24, 2, 2, ArrayClass::Int32, 2},
    {&kDyinv1, 1, 200, 9, 9, D, 2},
};

TEST(Gateways, OutputsEqualTheLiteralSumsBitForBit) {
  std::mt19937_64 rng(2024);
  std::set<std::string> named;
  for (const ValueCase& c : kValueCases) {
    named.insert(c.plugin->name);
    SCOPED_TRACE(describe(c));
    const std::vector<Array> inputs = randomInputs(c, rng);
    // The reference gets c.j while the plug-in gets SCALE, so a wrong conversion of SCALE shows up
    // as wrong values.
    const std::vector<Plane> expected = expectedOutputs(*c.plugin, inputs, c.j);
    // The first result is kept until after its check; the second call with the same inputs must
    // match the same reference, which would expose state left in the loaded plug-in.
    const PluginCall first = callPlugin(pathOf(*c.plugin), c.plugin->outputs(), inputs);
    expectOutputs(first, expected);
    // Nothing persists between calls.
    expectOutputs(callPlugin(pathOf(*c.plugin), c.plugin->outputs(), inputs), expected);
  }
  expectEveryPlugin(named, "kValueCases");
}

TEST(Gateways, OneDimensionalPluginsReadTheFirstElementsOfAMatrixInColumnMajorOrder) {
  // Rows (a, b, c) and (d, e, f): the signal is (a, d, b).
  const double a = 1, b = 2, c = 4, d = -8, e = 16, f = 32;
  // The literal list is in storage order, column by column: (a, d), (b, e), (c, f). Reading along
  // the first row instead would give (a, b, c), and as the values differ in size the outputs would
  // differ.
  const Array matrix = testhost::matrix(2, 3, {a, d, b, e, c, f});
  const Array signal = testhost::matrix(1, 3, {a, d, b});
  for (const Plugin& plugin : kPluginRows) {
    if (!plugin.readsFirstElements()) continue;
    // Two scales that are worked out differently: the negative scale and the smallest ordinary
    // one.
    for (double scale : {-1.0, 0.0}) {
      SCOPED_TRACE(std::string(plugin.name) + " SCALE " + std::to_string(scale));
      // An inverse gets the same array for each of its planes. That is enough here, because the
      // test compares two calls of the same plug-in and needs no reference values.
      std::vector<Array> fromMatrixInputs(plugin.inputs() - 1, matrix), fromSignalInputs(plugin.inputs() - 1, signal);
      fromMatrixInputs.push_back(testhost::scalar(scale));
      fromSignalInputs.push_back(testhost::scalar(scale));
      const PluginCall fromMatrix = callPlugin(pathOf(plugin), plugin.outputs(), fromMatrixInputs);
      const PluginCall fromSignal = callPlugin(pathOf(plugin), plugin.outputs(), fromSignalInputs);
      // Both calls must have succeeded before their outputs are indexed.
      ASSERT_TRUE(fromMatrix.ok && fromSignal.ok);
      for (int k = 0; k < plugin.outputs(); ++k) {
        // The result is 1 x 3, although the input has 2 rows.
        EXPECT_EQ(fromMatrix.outputs[k].dims, (std::vector<std::size_t>{1, 3}));
        EXPECT_TRUE(sameDoubles(fromMatrix.outputs[k].real, fromSignal.outputs[k].real)) << "output " << k;
      }
    }
  }
}

// What dyfwd1 gives back, every 1D plug-in takes: on each shape, empty and
// degenerate ones included, a 1D plug-in (the inverses among the step rows,
// and the exact inverse dyrec1) serves the call exactly when dyfwd1 does,
// with 1-by-N outputs (N the column count; any number of rows, since none is
// read), and refuses it as a bad input when dyfwd1 does. A 2^31-by-0 plane
// has no elements, so the host holds it without memory.
TEST(Gateways, OneDimensionalPluginsServeTheShapesThatDyfwd1Serves) {
  const std::size_t beyondInt = static_cast<std::size_t>(INT_MAX) + 1;
  // The list mixes served and refused shapes without saying which is which: dyfwd1 decides, and
  // the other plug-ins are held to its answer. Three-dimensional shapes with a zero are included
  // because having no elements must not hide the extra dimension.
  const std::vector<std::size_t> shapes[] = {
      {0, 0},
      {1, 0},
      {5, 0},
      {beyondInt, 0},
      {0, 1},
      {0, 5},
      {0, beyondInt},
      {1, 1},
      {3, 1},
      {1, 3},
      {2, 3},
      {1, 0, 2},
      {0, 0, 3},
      {beyondInt, 0, 2},
      {beyondInt, 0, 1},  // a trailing 1 is no dimension
  };
  std::mt19937_64 rng(17);
  for (const std::vector<std::size_t>& dims : shapes) {
    std::string label;
    for (std::size_t d : dims) label += (label.empty() ? "" : "x") + std::to_string(d);
    Array plane = ofClass(ArrayClass::Double, dims);
    // The largest shape with elements is 2 x 3, so the count fits an int. The shapes with 2^31
    // contain a zero, so their count is 0 and real stays empty.
    plane.real = awkwardSignal(rng, static_cast<int>(plane.elements()), 2);
    for (double scale : {0.0, 3.0}) {
      SCOPED_TRACE(label + " SCALE " + std::to_string(scale));
      // This call is the yardstick for the plug-ins below. It may be served or refused, but a
      // fault would make the comparison meaningless, so that ends the test.
      const PluginCall forward = callPlugin(pathOf(kDyfwd1), kDyfwd1.outputs(), {plane, testhost::scalar(scale)});
      ASSERT_EQ(forward.fault, "");
      for (const Plugin& plugin : kPluginRows) {
        // Comparing addresses leaves out dyfwd1 itself; 2D plug-ins have other rules for shapes
        // and are left out too.
        if (!plugin.readsFirstElements() || &plugin == &kDyfwd1) continue;
        SCOPED_TRACE(plugin.name);
        // The same plane is used for every signal input, so the planes agree in size and a refusal
        // must come from the shape itself.
        std::vector<Array> inputs(plugin.inputs() - 1, plane);
        inputs.push_back(testhost::scalar(scale));
        const PluginCall call = callPlugin(pathOf(plugin), plugin.outputs(), inputs);
        EXPECT_EQ(call.ok, forward.ok) << "dyfwd1: " << (forward.ok ? "served" : forward.message)
                                       << "; this plug-in: " << (call.ok ? "served" : call.message);
        if (forward.ok) {
          if (plane.elements() == 0) {
            // Empty results need no reference: every output is 1-by-0.
            ASSERT_TRUE(call.ok) << call.message;
            for (const Array& out : call.outputs) EXPECT_EQ(out.dims, (std::vector<std::size_t>{1, 0}));
            for (const Array& out : forward.outputs) EXPECT_EQ(out.dims, (std::vector<std::size_t>{1, 0}));
            EXPECT_EQ(call.heap.liveBlocks, 0u);
          } else {
            // The scales here are whole numbers, so the cast gives j exactly.
            expectOutputs(call, expectedOutputs(plugin, inputs, static_cast<int>(scale)));
          }
        } else {
          // A refusal has to be a bad-input error on both sides, and it has to come before an
          // output array has been created.
          EXPECT_EQ(forward.identifier, "dyfwd1:badInput");
          EXPECT_EQ(call.identifier, identifierOf(plugin, "badInput"));
          EXPECT_EQ(call.arraysCreated, 0u);
        }
      }
      // dyrec1 has a suite of its own (test_gateway_exact), which holds its
      // values; here its shapes.
      const PluginCall exact =
          callPlugin(std::string(DY_PLUGIN_DIR) + "/dyrec1.so", 1, {plane, plane, testhost::scalar(scale)});
      EXPECT_EQ(exact.ok, forward.ok) << "dyfwd1: " << (forward.ok ? "served" : forward.message)
                                      << "; dyrec1: " << (exact.ok ? "served" : exact.message);
      // The shape is compared when both were served. If just one was, the check above has already
      // reported it, and indexing the outputs of the refused call would be invalid.
      if (forward.ok && exact.ok) {
        ASSERT_EQ(exact.outputs.size(), 1u);
        EXPECT_EQ(exact.outputs[0].dims, (std::vector<std::size_t>{1, plane.columns()}));
      }
      if (!forward.ok) {
        EXPECT_EQ(exact.identifier, "dyrec1:badInput");
      }
    }
  }
}

TEST(Gateways, ReadOnlyTheRealPartOfComplexInputs) {
  std::mt19937_64 rng(5);
  for (const Plugin& row : kPluginRows) {
    const Plugin* plugin = &row;
    SCOPED_TRACE(plugin->name);
    // The same 12 x 12 case serves both kinds of plug-in; a 1D one reads the first 12 elements of
    // each plane.
    const ValueCase c{plugin, 12, 12, 1, 1, D};
    const std::vector<Array> real = randomInputs(c, rng);
    // The copy gets the imaginary parts and goes to the plug-in, while the expected values come
    // from the untouched real arrays.
    std::vector<Array> complex = real;
    for (int plane = 0; plane < plugin->inputs() - 1; ++plane) {
      complex[plane].complex = true;
      // 144 is 12 x 12, one imaginary value for each element, and must follow the size in the case
      // above.
      complex[plane].imag = awkwardSignal(rng, 144, 5);
    }
    expectOutputs(callPlugin(pathOf(*plugin), plugin->outputs(), complex), expectedOutputs(*plugin, real, 1));
  }
}

TEST(Gateways, EveryFailedAllocationEndsTheCallWithNothingHeld) {
  // Ordinary and negative scales are both here, because a negative scale may take another path
  // through the gateway with other allocations. The arrays are small, as each case is called once
  // for every allocation it makes.
  const ValueCase cases[] = {
      {&kDyfwd1, 1, 16, 1, 1, D}, {&kDyfwd1, 3, 9, -1, -1, D}, {&kDyfwd2, 8, 6, 1, 1, D},  {&kDyfwd2, 1, 4, 0, 0, D},
      {&kDyinv2, 7, 6, 1, 1, D},  {&kDyinv2, 2, 3, -1, -1, D}, {&kDyinv1, 1, 16, 1, 1, D}, {&kDyinv1, 1, 16, -1, -1, D},
  };
  std::mt19937_64 rng(99);
  std::set<std::string> named;
  for (const ValueCase& c : cases) {
    named.insert(c.plugin->name);
    SCOPED_TRACE(describe(c));
    const std::vector<Array> inputs = randomInputs(c, rng);
    // This run fixes how many allocations there are to fail. The loop relies on equal inputs
    // leading to equal requests.
    const PluginCall clean = callPlugin(pathOf(*c.plugin), c.plugin->outputs(), inputs);
    ASSERT_TRUE(clean.ok) << clean.fault << clean.message;
    const std::size_t attempts = clean.heap.allocations;
    // Without an allocation the loop would be empty and the test would pass without trying
    // anything.
    ASSERT_GT(attempts, 0u);
    for (std::size_t k = 1; k <= attempts; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(attempts) + " fails");
      testhost::CallOptions failing;
      failing.failAllocation = k;
      const PluginCall call = callPlugin(pathOf(*c.plugin), c.plugin->outputs(), inputs, failing);
      EXPECT_FALSE(call.ok);
      // The call must end as a reported error; an exception that left mexFunction, or a crash, is
      // not accepted in its place.
      EXPECT_EQ(call.fault, "");
      EXPECT_EQ(call.identifier, identifierOf(*c.plugin, "outOfMemory"));
      EXPECT_EQ(call.message, c.plugin->outOfMemoryMessage);
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);  // released before the error routine
      EXPECT_EQ(call.heap.liveBlocks, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);  // the host freed the outputs in their slots
    }
    // An output the host cannot create ends the call in the host, through
    // the gateway's frames: it must not hold anything of its own by then.
    for (int k = 1; k <= c.plugin->outputs(); ++k) {
      SCOPED_TRACE("output " + std::to_string(k) + " cannot be created");
      testhost::CallOptions failing;
      // Output k is the one refused, counting from 1. The error is raised by the host, hence the
      // testhost identifier in place of the plug-in's own.
      failing.failArrayCreation = k;
      const PluginCall call = callPlugin(pathOf(*c.plugin), c.plugin->outputs(), inputs, failing);
      EXPECT_FALSE(call.ok);
      EXPECT_EQ(call.fault, "");
      EXPECT_EQ(call.identifier, "testhost:outOfMemory");
      // The outputs before number k were created by then: when dyfwd2 fails at its third, 2 exist.
      // The count of live arrays below shows that the host released them.
      EXPECT_EQ(call.arraysCreated, static_cast<std::size_t>(k - 1));
      EXPECT_EQ(call.heap.liveBlocksAtError, 0u);
      EXPECT_EQ(call.heap.liveBlocks, 0u);
      EXPECT_EQ(testhost::liveArrayCount(), 0u);
    }
    testhost::CallOptions beyond;
    // Number attempts + 1 is never requested if the count was complete, so this call must succeed
    // with the normal result. It also shows that setting a failure does not by itself disturb a
    // call.
    beyond.failAllocation = attempts + 1;
    expectOutputs(callPlugin(pathOf(*c.plugin), c.plugin->outputs(), inputs, beyond),
                  expectedOutputs(*c.plugin, inputs, c.j));
  }
  expectEveryPlugin(named, "EveryFailedAllocationEndsTheCallWithNothingHeld");
}

// A host, or a library it loaded, may leave rounding upward, flush-to-zero
// or denormals-are-zero set: every plug-in computes in the IEEE default mode
// all the same, on inputs full of subnormals, and gives the caller's mode
// back on every way out, the error routine's included.
TEST(Gateways, ComputeInTheDefaultFloatingPointModeAndGiveTheCallersBack) {
  // Skipping reports the test as skipped instead of letting it pass without having tried the mode.
  if (!testhost::canSetHostileMode()) GTEST_SKIP() << "this process cannot leave the default floating-point mode";
  testhost::CallOptions hostile;
  hostile.hostileFloatingPointMode = true;
  std::mt19937_64 rng(314);
  for (const Plugin& plugin : kPluginRows) {
    for (int j : {0, 2, 9}) {
      SCOPED_TRACE(std::string(plugin.name) + " j=" + std::to_string(j));
      // A 1D plug-in gets one row of 40 samples, a 2D one a 12 x 40 plane. The scales 0 and 2 are
      // checked by the oracle and 9 by the gap-skipping form.
      const ValueCase c{&plugin, plugin.readsFirstElements() ? 1u : 12u, 40, static_cast<double>(j), j, D, 1};
      // Samples 0, 2 and 4 become +1, -3 and +5 times the smallest subnormal. The largest index is
      // 479, so the multiples stay far below the normal range. The odd samples keep their random
      // values.
      std::vector<Array> inputs = randomInputs(c, rng);
      // Every other sample subnormal, of either sign: flushed or read as
      // zero they change every output near them.
      for (int plane = 0; plane + 1 < plugin.inputs(); ++plane)
        for (std::size_t k = 0; k < inputs[plane].real.size(); k += 2)
          inputs[plane].real[k] = (k % 4 == 0 ? 1 : -1) * std::numeric_limits<double>::denorm_min() * (k + 1);
      const PluginCall call = callPlugin(pathOf(plugin), plugin.outputs(), inputs, hostile);
      // If the mode had not been set, the checks that follow would hold trivially, so this ends
      // the test.
      ASSERT_TRUE(testhost::isHostile(call.modeAtCall));
      // The expected values are computed here in the test, after the call, in the host's own mode.
      // Bit-for-bit equality therefore means that the plug-in left the hostile mode before it
      // computed.
      expectOutputs(call, expectedOutputs(plugin, inputs, j));
      EXPECT_EQ(call.modeAfter, call.modeAtCall);
    }

    SCOPED_TRACE(plugin.name);
    const std::vector<Array> valid = validInputs(plugin);
    // Four ways out that end in an error: the count test, the SCALE test, a failed allocation and
    // an output that the host cannot create. The last one is raised from within a host call, so
    // the gateway has to be back in the caller's mode before it makes that call.
    struct Refusal {
      const char* what;
      int nlhs;
      std::vector<Array> inputs;
      testhost::CallOptions options;
    };
    std::vector<Array> badScale = valid;
    badScale.back() = testhost::scalar(kNaN);
    // Both start as copies of hostile and so keep its floating-point mode; each adds one failure.
    testhost::CallOptions noMemory = hostile, noOutput = hostile;
    noMemory.failAllocation = 1;
    noOutput.failArrayCreation = 1;
    const Refusal refusals[] = {
        {"a wrong output count", plugin.outputs() + 1, valid, hostile},
        {"a bad SCALE", plugin.outputs(), badScale, hostile},
        {"no working memory", plugin.outputs(), valid, noMemory},
        {"no output", plugin.outputs(), valid, noOutput},
    };
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.what);
      const PluginCall call = callPlugin(pathOf(plugin), r.nlhs, r.inputs, r.options);
      ASSERT_FALSE(call.ok);
      ASSERT_EQ(call.fault, "");
      ASSERT_TRUE(testhost::isHostile(call.modeAtCall));
      // The mode is recorded at the error routine, which does not return to the gateway: restoring
      // it later would be too late. The check after it shows that it is still in place once the
      // call has ended.
      EXPECT_EQ(call.modeAtError, call.modeAtCall);
      EXPECT_EQ(call.modeAfter, call.modeAtCall);
    }
    // The host's own mode is back after each call.
    EXPECT_FALSE(testhost::isHostile(testhost::currentFloatingPointState()));
  }
}

TEST(Gateways, EveryPluginOfTheTableHasItsRow) {
  std::set<std::string> table(std::begin(kTableNames), std::end(kTableNames));
  for (const char* name : kTableNames) EXPECT_NE(pluginRow(name), nullptr) << name << " has no row in gateway_rows.h";
  for (const Plugin& row : kPluginRows) EXPECT_EQ(table.count(row.name), 1u) << row.name << " is not in plugins.tsv";
}

}  // namespace
