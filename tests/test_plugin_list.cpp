// SPDX-License-Identifier: BSD-3-Clause
// Every row of plugins.tsv served from one module: the gateways built for
// the list (host/plugin_list.h) and called through the plain-array adapter
// (host/array_call.h), each call held against the same call of the row's
// MEX file through the test host: the same outputs bit for bit, of the same
// sizes, or the same refusal, identifier and text. The step plug-ins' outputs
// are held against the literal sums as well.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/array_call.h"
#include "host/plugin_list.h"
#include "tests/bits.h"
#include "tests/gateway_expect.h"
#include "tests/gateway_rows.h"
#include "tests/step_reference.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;

// Every row of the table, plug-ins and chains, in the order of the rows.
const char* const kRowNames[] = {DY_ROW_NAMES};

// A test-host array as the plain-array adapter reads it; the values stay
// those of `a`, which outlives the call.
ArrayInput inputOf(const Array& a) {
  ArrayInput in;
  switch (a.arrayClass) {
    case testhost::ArrayClass::Double: in.arrayClass = ArrayClass::Double; break;
    case testhost::ArrayClass::Single: in.arrayClass = ArrayClass::Single; break;
    case testhost::ArrayClass::Int32: in.arrayClass = ArrayClass::Integer; break;
    case testhost::ArrayClass::Logical: in.arrayClass = ArrayClass::Logical; break;
    case testhost::ArrayClass::Char: in.arrayClass = ArrayClass::Char; break;
    case testhost::ArrayClass::Struct: in.arrayClass = ArrayClass::Struct; break;
    case testhost::ArrayClass::Cell: in.arrayClass = ArrayClass::Other; break;
  }
  in.complex = a.complex;
  in.sparse = a.sparse;
  in.shape = Shape::none();
  std::vector<std::size_t> dims = a.dims;
  while (dims.size() > 2 && dims.back() == 1) dims.pop_back();  // as every host keeps them
  for (std::size_t size : dims) in.shape.append(size);
  in.data = a.real.empty() ? nullptr : a.real.data();
  in.fieldNames = a.fieldNames;
  for (const Array& value : a.fieldValues) in.fieldValues.push_back(inputOf(value));
  return in;
}

std::vector<ArrayInput> inputsOf(const std::vector<Array>& arrays) {
  std::vector<ArrayInput> inputs;
  for (const Array& a : arrays) inputs.push_back(inputOf(a));
  return inputs;
}

Array row(std::vector<double> values) {
  const std::size_t n = values.size();
  return testhost::matrix(1, n, std::move(values));
}

Array pagesOf(Array a, std::size_t pages) {
  a.dims = {a.dims[0], a.dims[1] / pages, pages};
  return a;
}

Array singleOf(Array a) {
  a.arrayClass = testhost::ArrayClass::Single;
  return a;
}

const Array kNone = testhost::matrix(0, 0, {});

Array edgeSettings() {
  return testhost::structOf({"Threshold", "FollowThreshold", "MinStrength", "NoiseLevel", "Radius", "AngleTolerance",
                             "MinLength", "OutputScale", "CoarserRatio"},
                            {row({3, 6}), testhost::scalar(4.5), testhost::scalar(0.1), kNone, testhost::scalar(2),
                             testhost::scalar(0.785), testhost::scalar(5), testhost::scalar(0), testhost::scalar(1.6)});
}

// The settings of dydenoise1's and dydenoise2's chains, by name.
Array denoiseSettings() {
  return testhost::structOf({"Scales", "Window", "SIGMA"}, {testhost::scalar(3), testhost::scalar(5), kNone});
}

// The same with two steps of the 'lsq' method.
Array lsqSettings() {
  return testhost::structOf({"Scales", "Window", "SIGMA", "Iterations"},
                            {testhost::scalar(3), testhost::scalar(5), kNone, testhost::scalar(2)});
}

struct ListCall {
  const char* label;
  const char* name;
  int nlhs;
  std::vector<Array> inputs;
  bool served;  // whether the call gives outputs (else a refusal)
  // The name before a refusal's text: the entry's message name, or the one
  // the call picks (an exact inverse chain takes dyrec1's or dyrec2's).
  const char* shownAs = nullptr;
};

// Calls of every row: served ones and refusals of each kind the row makes.
std::vector<ListCall> listCalls() {
  std::mt19937_64 rng(29);
  const Array signal = randomMatrix(rng, 1, 20), column = randomMatrix(rng, 20, 1), other = randomMatrix(rng, 1, 20);
  const Array image = randomMatrix(rng, 12, 11), hor = randomMatrix(rng, 12, 11), ver = randomMatrix(rng, 12, 11);
  const Array tileImage = randomMatrix(rng, 12, 11, 0), pages = pagesOf(randomMatrix(rng, 12, 22, 0), 2);
  const Array colour = pagesOf(randomMatrix(rng, 12, 22), 2), details = randomMatrix(rng, 3, 20);
  const Array horPages = pagesOf(randomMatrix(rng, 12, 33), 3), verPages = pagesOf(randomMatrix(rng, 12, 33), 3);
  const Array J2 = testhost::scalar(2), tile = row({2, 5, 3, 7}), size = row({12, 11}), origin = row({1, 1});
  const Array one = testhost::scalar(1), zero = testhost::scalar(0);
  const Array finiteSignal = randomMatrix(rng, 1, 40, 0);
  // 6 x 5 x 3, and the pages of two scales of it side by side (6 x 5 x 6).
  const Array volume = pagesOf(randomMatrix(rng, 6, 15, 0), 3), volumePages = pagesOf(randomMatrix(rng, 6, 30, 0), 6);
  return {
      {"dyfwd1 row", "dyfwd1", 2, {signal, J2}, true},
      {"dyfwd1 single", "dyfwd1", 2, {singleOf(signal), J2}, false},
      {"dyfwd1 one output", "dyfwd1", 1, {signal, J2}, false},
      {"dyfwd2 matrix", "dyfwd2", 3, {image, one}, true},
      {"dyfwd2 scale 31", "dyfwd2", 3, {image, testhost::scalar(31)}, false},
      {"dyfwd2 pages", "dyfwd2", 3, {colour, one}, false},
      {"dyinv2 planes", "dyinv2", 1, {image, hor, ver, J2}, true},
      {"dyinv2 sizes differ", "dyinv2", 1, {image, hor, signal, J2}, false},
      {"dyinv1 rows", "dyinv1", 1, {signal, other, J2}, true},
      {"dyinv1 int32 scale", "dyinv1", 1, {signal, other, ofClass(testhost::ArrayClass::Int32, {1, 1})}, true},
      {"dytile2 window", "dytile2", 1, {J2, tile, size}, true},
      {"dytile2 tile", "dytile2", 4, {tileImage, J2, tile, size, origin}, true},
      {"dytile2 tile outside", "dytile2", 3, {tileImage, J2, row({2, 13, 3, 7}), size, origin}, false},
      {"dyitile2 window", "dyitile2", 1, {J2, tile, size}, true},
      {"dyitile2 tile", "dyitile2", 1, {tileImage, pages, pages, tile, size, origin}, true},
      {"dyrec1 rows", "dyrec1", 1, {signal, other, J2}, true},
      {"dyrec1 scale -1", "dyrec1", 1, {signal, other, testhost::scalar(-1)}, false},
      {"dyrec2 planes", "dyrec2", 1, {image, hor, ver, one}, true},
      {"dyedgemap2 three outputs", "dyedgemap2", 3, {tileImage, kNone, row({0, 1}), row({1, 1}), edgeSettings()},
       true},
      {"dyedgemap2 settings not a struct", "dyedgemap2", 1, {tileImage, kNone, row({0, 1}), row({1, 1}), one},
       false},
      {"dyrectile2 window", "dyrectile2", 1, {J2, tile, size}, true},
      {"dyrectile2 tile", "dyrectile2", 1, {tileImage, pages, pages, tile, size, origin}, true},
      {"cascade_dyfwd1 row", "cascade_dyfwd1", 3, {signal, testhost::scalar(3)}, true},
      {"cascade_dyfwd1 column, LOWPASS alone", "cascade_dyfwd1", 1, {column, testhost::scalar(3)}, true},
      {"cascade_dyfwd2 colour", "cascade_dyfwd2", 4, {colour, J2, J2}, true},
      {"cascade_dyfwd2 channels do not divide", "cascade_dyfwd2", 1, {image, J2, J2}, false},
      {"cascade_dyinv1 published", "cascade_dyinv1", 1, {signal, details, zero}, true},
      {"cascade_dyinv1 exact", "cascade_dyinv1", 1, {signal, details, one}, true},
      {"cascade_dyinv2 published", "cascade_dyinv2", 1, {image, horPages, verPages, testhost::scalar(3), zero}, true},
      {"cascade_dyinv2 exact", "cascade_dyinv2", 1, {image, horPages, verPages, testhost::scalar(3), one}, true},
      {"cascade_dyinv2 exact, single", "cascade_dyinv2", 1,
       {singleOf(image), horPages, verPages, testhost::scalar(3), one}, false, "dyrec2"},
      {"dyfwd3 volume", "dyfwd3", 4, {volume, J2}, true},
      {"dyfwd3 scale 31", "dyfwd3", 4, {volume, testhost::scalar(31)}, false},
      {"dyrec3 volume", "dyrec3", 1, {volume, volume, volume, volume, one}, true},
      {"cascade_dyfwd3 volume", "cascade_dyfwd3", 4, {volume, J2}, true},
      {"cascade_dyinv3 volume", "cascade_dyinv3", 1, {volume, volumePages, volumePages, volumePages, J2}, true},
      {"denoise_dydenoise2 image", "denoise_dydenoise2", 2, {tileImage, denoiseSettings()}, true},
      {"denoise_dydenoise1 row", "denoise_dydenoise1", 2, {finiteSignal, denoiseSettings()}, true},
      {"denoise_dydenoise2 image lsq", "denoise_dydenoise2", 2, {tileImage, lsqSettings()}, true},
      {"denoise_dydenoise1 row lsq", "denoise_dydenoise1", 2, {finiteSignal, lsqSettings()}, true},
      {"denoise_dydenoise3 volume", "denoise_dydenoise3", 2, {volume, denoiseSettings()}, true},
      {"denoise_dydenoise2 settings not a struct", "denoise_dydenoise2", 2, {tileImage, one}, false},
      {"dyshrink with a parent", "dyshrink", 1, {tileImage, tileImage, row({0.5, 0.25}), testhost::scalar(3), row({1.5, 1, 0})},
       true},
      {"edges_dyedges2 image, S", "edges_dyedges2", 8, {tileImage, row({0, 1}), edgeSettings()}, true},
      {"edges_dyedges2 settings not a struct", "edges_dyedges2", 2, {tileImage, row({0, 1}), one}, false},
      {"dyshrink even window", "dyshrink", 1, {tileImage, kNone, one, testhost::scalar(2), row({1.5, 0, 0})}, false},
      {"maxima_dymaxima2 image", "maxima_dymaxima2", 5, {tileImage, J2, testhost::scalar(0.1)}, true},
      {"maxima_dymaxima2 scales too many", "maxima_dymaxima2", 5, {tileImage, testhost::scalar(4), zero}, false},
      {"maxima_dymaxima1 row", "maxima_dymaxima1", 4, {finiteSignal, J2, zero}, true},
      {"maxima_dymaxima1 column", "maxima_dymaxima1", 4, {column, J2, zero}, false},
      {"lipschitz_dylipschitz1 row", "lipschitz_dylipschitz1", 5,
       {finiteSignal, row({1, 2}), testhost::scalar(0.5), zero, kNone}, true},
      {"lipschitz_dylipschitz1 scales apart", "lipschitz_dylipschitz1", 5,
       {finiteSignal, row({1, 3}), testhost::scalar(0.5), zero, kNone}, false},
      {"solve_dyicascade1 row", "solve_dyicascade1", 2,
       {signal, other, details, zero, testhost::scalar(5), one}, true},
      {"solve_dyicascade1 negative tolerance", "solve_dyicascade1", 2,
       {signal, other, details, testhost::scalar(-1), testhost::scalar(5), one}, false},
      {"solve_dyicascade2 pages", "solve_dyicascade2", 2,
       {image, hor, horPages, verPages, testhost::scalar(1e-3), testhost::scalar(4), one}, true},
      {"solve_dyicascade2 pages differ", "solve_dyicascade2", 2,
       {image, hor, horPages, ver, zero, testhost::scalar(4), one}, false},
      {"solve_dyfrommaxima1 maxima", "solve_dyfrommaxima1", 2,
       {signal, row({3.5, 10.5, 7.5}), row({2, 1}), row({0.5, -0.25, 1}), testhost::scalar(2), zero,
        testhost::scalar(4), one},
       true},
      {"solve_dyfrommaxima1 off the signal", "solve_dyfrommaxima1", 2,
       {signal, row({0.5, 10.5, 7.5}), row({2, 1}), row({0.5, -0.25, 1}), zero, zero, testhost::scalar(4), one},
       false},
      {"solve_dyfrommaxima2 maxima", "solve_dyfrommaxima2", 2,
       {image, row({5, 40, 100}), row({2, 1}), row({0.5, -0.25, 1}), row({1, 0.5, -2}), testhost::scalar(2), zero,
        testhost::scalar(3), one},
       true},
      {"solve_dyfrommaxima2 start 3", "solve_dyfrommaxima2", 2,
       {image, row({5, 40, 100}), row({2, 1}), row({0.5, -0.25, 1}), row({1, 0.5, -2}), testhost::scalar(3), zero,
        testhost::scalar(3), one},
       false},
  };
}

// The chains among them, whose MEX files the build puts into private/.
const char* const kChainNames[] = {DY_CHAIN_NAMES};

std::string mexFileOf(const char* name) {
  bool chain = false;
  for (const char* c : kChainNames) chain = chain || std::strcmp(c, name) == 0;
  return std::string(DY_PLUGIN_DIR) + (chain ? "/private/" : "/") + name + ".so";
}

// The list's call and the MEX file's agree: the same outputs bit for bit (a
// MEX file gives every size after the first as columns), or the same refusal.
void expectSameCall(const char* name, int nlhs, const std::vector<Array>& arrays, bool served,
                    const char* shownAs = nullptr) {
  const PluginEntry* entry = findPlugin(name);
  ASSERT_NE(entry, nullptr) << name << " is not in the list";
  const testhost::PluginCall mex = testhost::callPlugin(mexFileOf(name), nlhs, arrays);
  ASSERT_EQ(mex.fault, "");
  ASSERT_EQ(mex.ok, served) << "the MEX file's message: " << mex.message;
  const std::vector<ArrayInput> inputs = inputsOf(arrays);
  if (!served) {
    try {
      callEntry(*entry, nlhs, inputs);
      ADD_FAILURE() << "served, but the MEX file refuses with " << mex.message;
    } catch (const CallRefused& refusal) {
      EXPECT_EQ(refusal.identifier(), mex.identifier);
      EXPECT_EQ(refusal.text(), mex.message);
      EXPECT_EQ(std::string(refusal.what()), std::string(shownAs ? shownAs : entry->messageName) + ": " + mex.message);
    }
    return;
  }
  std::vector<ArrayOutput> outputs;
  try {
    outputs = callEntry(*entry, nlhs, inputs);
  } catch (const CallRefused& refusal) {
    FAIL() << "refused: " << refusal.what();
  }
  ASSERT_EQ(outputs.size(), mex.outputs.size());
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    SCOPED_TRACE("output " + std::to_string(k));
    const Shape& shape = outputs[k].shape;
    const Array& want = mex.outputs[k];
    ASSERT_NE(outputs[k].data, nullptr);
    EXPECT_EQ(shape.size(0), want.rows());
    EXPECT_EQ(shape.product(1), want.columns());
    EXPECT_TRUE(sameDoubles(outputs[k].data.get(), want.real.data(), want.real.size()));
  }
}

TEST(PluginList, ListsEveryRowOfTheTableOnceInItsOrder) {
  const PluginList list = pluginList();
  ASSERT_EQ(list.count, sizeof kRowNames / sizeof kRowNames[0]);
  for (std::size_t k = 0; k < list.count; ++k) {
    EXPECT_STREQ(list.entries[k]->name, kRowNames[k]);
    EXPECT_EQ(findPlugin(kRowNames[k]), list.entries[k]);
  }
  EXPECT_EQ(findPlugin("dyfwd4"), nullptr);
  // A chain repeats the messages of the plug-in it chains.
  EXPECT_STREQ(findPlugin("cascade_dyfwd2")->messageName, "dyfwd2");
  EXPECT_STREQ(findPlugin("dyfwd2")->messageName, "dyfwd2");
}

TEST(PluginList, EveryCallIsTheMexFilesBitForBitOrItsRefusal) {
  std::set<std::string> served, refused;
  for (const ListCall& c : listCalls()) {
    SCOPED_TRACE(c.label);
    expectSameCall(c.name, c.nlhs, c.inputs, c.served, c.shownAs);
    (c.served ? served : refused).insert(c.name);
  }
  for (const char* name : kRowNames) EXPECT_EQ(served.count(name), 1u) << name << " has no served call here";
}

// The counts of an entry are the most it takes: one input more, or one
// output more, is refused, by the list as by the MEX file.
TEST(PluginList, OneArgumentMoreThanTheCountsIsRefused) {
  for (const PluginEntry* entry : pluginList()) {
    SCOPED_TRACE(entry->name);
    const std::vector<Array> tooMany(entry->inputCount + 1, testhost::scalar(1));
    expectSameCall(entry->name, entry->outputCount, tooMany, false);
    std::vector<Array> most;
    for (const ListCall& c : listCalls())
      if (std::strcmp(c.name, entry->name) == 0 && c.served && static_cast<int>(c.inputs.size()) == entry->inputCount)
        most = c.inputs;
    ASSERT_FALSE(most.empty()) << "no served call of the most inputs";
    expectSameCall(entry->name, entry->outputCount + 1, most, false);
  }
}

// The outputs keep their rank here: a cascade's stacks of pages are M x N x
// pages, where a MEX file gives M x (N * pages).
TEST(PluginList, OutputsOfPagesAreThreeDimensional) {
  std::mt19937_64 rng(3);
  const Array colour = pagesOf(randomMatrix(rng, 6, 10), 2);
  const std::vector<ArrayOutput> out =
      callEntry(*findPlugin("cascade_dyfwd2"), 4, inputsOf({colour, testhost::scalar(3), testhost::scalar(2)}));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].shape.rank, 3u);
  EXPECT_EQ(out[0].shape.size(2), 2u);
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(out[k].shape.rank, 3u);
    EXPECT_EQ(out[k].shape.size(0), 6u);
    EXPECT_EQ(out[k].shape.size(1), 5u);
    EXPECT_EQ(out[k].shape.size(2), 6u);  // C * J pages
  }
}

// The step plug-ins through the list against the literal sums.
TEST(PluginList, StepPluginsGiveTheLiteralSums) {
  std::mt19937_64 rng(11);
  for (const PluginRow& row : kPluginRows) {
    SCOPED_TRACE(row.name);
    const int M = row.readsFirstElements() ? 1 : 9, N = 13;
    std::vector<Array> arrays;
    Planes planes;
    for (int p = 0; p + 1 < row.inputs(); ++p) {
      arrays.push_back(randomMatrix(rng, M, N));
      planes.push_back(arrays.back().real);
    }
    arrays.push_back(testhost::scalar(2));
    const std::vector<ArrayOutput> out = callEntry(*findPlugin(row.name), row.outputs(), inputsOf(arrays));
    const Planes want = literalStep(row.step, kOracleForm, planes, 2, M, N);
    ASSERT_EQ(out.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
      EXPECT_TRUE(sameDoubles(out[k].data.get(), want[k].data(), want[k].size())) << "output " << k;
  }
}

TEST(Shape, KeepsTheRankAndFoldsSizesPastTheLastKept) {
  Shape shape = Shape::none();
  EXPECT_EQ(shape.product(), 1u);
  for (std::size_t d = 0; d < Shape::kMaxRank + 2; ++d) shape.append(d == 1 ? 3 : 2);
  EXPECT_EQ(shape.rank, Shape::kMaxRank + 2);
  EXPECT_EQ(shape.size(Shape::kMaxRank - 1), 8u);
  EXPECT_EQ(shape.product(), 3u << (Shape::kMaxRank + 1));
  EXPECT_EQ(shape.product(1), 3u << Shape::kMaxRank);
  // Sizes past the rank count as 1.
  const Shape column{5};
  EXPECT_EQ(column.rank, 1u);
  EXPECT_EQ(column.size(1), 1u);
  EXPECT_EQ(column.product(), 5u);
  EXPECT_EQ(Shape{}.product(), 0u);
}

}  // namespace
