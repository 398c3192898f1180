// SPDX-License-Identifier: BSD-3-Clause
// One plug-in of plugins.tsv (DY_FUZZ_PLUGIN, built as DY_FUZZ_PLUGIN_PATH)
// called through the test host with fuzzer-chosen arguments. Every plug-in of
// the table gets this harness. Every call must either return real full
// double outputs, or end in one of the plug-in's own messages (the literals
// of its gateway) or, when an output cannot be created, in the host's; the
// test host reports any other ending (an escaped exception, a bad handle, an
// unset output, a changed input) as a fault. No call may keep a block it
// took, nor hold one when it calls the host's error routine, and the same
// call made again must end the same way with the same bits: nothing of one
// call reaches the next, and no output depends on memory that the plug-in
// did not write.
//
// A step plug-in (DY_FUZZ_STEP_ROW 1: a row of tests/gateway_rows.h) is held
// to more: its count messages, outputs of the step's sizes, every valid call
// served, and outputs equal to those of the reference where that can be
// afforded.
//
// Input: output count (1 byte, 0 ... 5), input count (1 byte, 0 ... 6),
// failure (1 byte: below 200 none; 200 ... 239 the (byte - 199)-th allocation
// of the plug-in fails; 240 ... 255 its (byte - 239)-th mxCreateDoubleMatrix
// fails, ending the call in the host), then each input:
//   kind (1 byte): bits 0-2 class (0-3 double, 4 single, 5 int32, 6 logical,
//     7 after bits 3-4: char, cell, struct without fields, or struct with
//     fields), bit 5 complex, bit 6 sparse, bit 7 values from the palette of
//     SCALE values;
//   dimension count (1 byte: 2, 3 or 4), each dimension (1 byte, see
//   sizeFromByte);
//   the values, real then imaginary, as samples (fuzz_input.h), none for a
//   cell or struct; for a struct with fields: field count (1 byte, 0 ... 11),
//   then each field's name (1 byte, an index into kFieldNames; a name already
//   taken drops the field, as a host holds each name once) and its value, an
//   input as above (a struct with fields within a field's value decodes as
//   one without).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/filters.h"
#include "core/scale.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/gateway_messages.h"
#include "tests/gateway_rows.h"
#include "tests/step_reference.h"
#include "tests/test_host/test_host.h"

namespace {

using testhost::Array;
using testhost::ArrayClass;

constexpr std::size_t kMostElements = 6000;

#define DY_STRINGIFY2(x) #x
#define DY_STRINGIFY(x) DY_STRINGIFY2(x)

const char* const kPluginName = DY_STRINGIFY(DY_FUZZ_PLUGIN);

// The plug-in's row of gateway_rows.h, for a step plug-in; null otherwise.
const PluginRow* stepRow() {
  if (!DY_FUZZ_STEP_ROW) return nullptr;
  const PluginRow* row = pluginRow(kPluginName);
  if (row == nullptr) fuzz::fail(std::string("no row in tests/gateway_rows.h for ") + kPluginName);
  return row;
}

// Sizes: mostly small, with the edges of the kernel's blocks and of the
// scales' limits now and then.
std::size_t sizeFromByte(std::uint8_t b) {
  static const std::size_t large[] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 64, 127, 128, 511, 512, 1025};
  return b < 224 ? b % 40 : large[b % 16];
}

// SCALE values around every boundary of the conversion to a scale.
double scaleValue(unsigned index) {
  constexpr double top = kMaxScale;
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           1.9,
                           -0.5,
                           -1.5,
                           2.0,
                           5.0,
                           top - 0.001,
                           top,
                           top + 0.99,
                           top + 1.0,
                           top + 1.5,
                           2147483648.0,
                           -2147483648.0,
                           -2147483649.0,
                           4294967296.0,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           3.0,
                           -40.0,
                           std::numeric_limits<double>::denorm_min()};
  return values[index % (sizeof values / sizeof values[0])];
}

// A value the class can hold, as the host would convert it.
double representable(ArrayClass arrayClass, double v) {
  switch (arrayClass) {
    case ArrayClass::Int32:
      if (std::isnan(v)) return 0.0;
      return std::trunc(std::min(std::max(v, -2147483648.0), 2147483647.0));
    case ArrayClass::Char:
      if (std::isnan(v)) return 0.0;
      return std::trunc(std::min(std::max(v, 0.0), 65535.0));
    case ArrayClass::Single:
      if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return std::copysign(1e38, v);
      return v;
    default:
      return v;
  }
}

// Field names of a struct input: the settings of dyedgemap2, then names it
// does not take (a case that differs, a plural, a stranger).
const char* const kFieldNames[] = {"Threshold", "FollowThreshold", "MinStrength", "NoiseLevel",
                                   "Radius",    "AngleTolerance",  "MinLength",   "OutputScale",
                                   "threshold", "OutputScales",    "Sigma"};
constexpr std::size_t kFieldNameCount = sizeof kFieldNames / sizeof kFieldNames[0];

Array readArray(fuzz::InputReader& in, bool fieldsAllowed = true) {
  const std::uint8_t kind = in.byte();
  Array a;
  static const ArrayClass classes[] = {ArrayClass::Double, ArrayClass::Double, ArrayClass::Double, ArrayClass::Double,
                                       ArrayClass::Single, ArrayClass::Int32,  ArrayClass::Logical};
  static const ArrayClass others[] = {ArrayClass::Char, ArrayClass::Cell, ArrayClass::Struct, ArrayClass::Struct};
  a.arrayClass = (kind & 7) < 7 ? classes[kind & 7] : others[(kind >> 3) & 3];
  const bool withFields = (kind & 7) == 7 && ((kind >> 3) & 3) == 3 && fieldsAllowed;
  const bool numeric =
      a.arrayClass == ArrayClass::Double || a.arrayClass == ArrayClass::Single || a.arrayClass == ArrayClass::Int32;
  const std::uint8_t dimensionByte = in.byte();
  const int dimensions = dimensionByte % 8 < 6 ? 2 : 3 + dimensionByte % 2;
  a.dims.clear();
  for (int d = 0; d < dimensions; ++d) a.dims.push_back(sizeFromByte(in.byte()));
  while (a.elements() > kMostElements) *std::max_element(a.dims.begin(), a.dims.end()) /= 2;
  a.complex = (kind & 0x20) && numeric;
  a.sparse =
      (kind & 0x40) && (a.arrayClass == ArrayClass::Double || a.arrayClass == ArrayClass::Logical) && dimensions == 2;
  if (withFields) {
    const int fields = in.byte() % 12;
    for (int f = 0; f < fields; ++f) {
      const std::string name = kFieldNames[in.byte() % kFieldNameCount];
      Array value = readArray(in, false);
      if (std::find(a.fieldNames.begin(), a.fieldNames.end(), name) != a.fieldNames.end()) continue;
      a.fieldNames.push_back(name);
      a.fieldValues.push_back(std::move(value));
    }
  }
  if (a.arrayClass == ArrayClass::Cell || a.arrayClass == ArrayClass::Struct) return a;

  const bool scalePalette = kind & 0x80;
  auto values = [&](std::size_t count) {
    std::vector<double> v;
    if (scalePalette) {
      for (std::size_t i = 0; i < count; ++i) v.push_back(scaleValue(in.byte()));
    } else {
      v = fuzz::readSamples(in, count);
    }
    for (double& x : v) x = representable(a.arrayClass, x);
    return v;
  };
  a.real = values(a.elements());
  if (a.complex) a.imag = values(a.elements());
  return a;
}

bool isRealFullDoubleMatrix(const Array& a) {
  return a.arrayClass == ArrayClass::Double && !a.complex && !a.sparse && a.dims.size() == 2;
}

bool isValidScale(const Array& a) {
  return isRealFullDoubleMatrix(a) && a.elements() == 1 && !std::isnan(a.real[0]) && a.real[0] < kMaxScale + 1.0;
}

// The scale j of a valid SCALE, every negative value standing for -1: the
// reference treats all negative scales alike.
int scaleOf(const Array& a) { return a.real[0] <= -1.0 ? -1 : static_cast<int>(a.real[0]); }

std::vector<double> firstElements(const Array& a, std::size_t count) {
  return std::vector<double>(a.real.begin(), a.real.begin() + static_cast<std::ptrdiff_t>(count));
}

void requireOutput(const Array& out, std::size_t M, std::size_t N, const std::string& what) {
  if (out.arrayClass != ArrayClass::Double || out.complex || out.sparse)
    fuzz::fail(what + ": not a real full double matrix");
  if (out.dims != std::vector<std::size_t>{M, N})
    fuzz::fail(what + ": size " + std::to_string(out.rows()) + "x" + std::to_string(out.columns()) + ", want " +
               std::to_string(M) + "x" + std::to_string(N));
}

// Work of the gap-skipping reference on `samples` outputs of signals of
// `length` with n-slot frames, and the most that a check may spend.
long long gapCost(long long samples, long long length, int j, int n) {
  return samples * n * std::min<long long>(fuzz::spacingOf(j) + 1, 2 * length + 1);
}
constexpr long long kGapBudget = 4 * fuzz::kReferenceBudget;

// The outputs of a successful call: their sizes always, and their values
// where the inputs are valid and the reference can be afforded. The values
// come from the gap-skipping form of the literal sums (gap_reference.h,
// gap_steps.h), which the numeric harnesses hold against the literal one.
void checkOutputs(const PluginRow& plugin, const std::vector<Array>& inputs, const std::vector<Array>& outputs,
                  bool valid) {
  const int j = valid ? scaleOf(inputs.back()) : 0;
  // A 1D plug-in reads the first N elements of each plane.
  const std::size_t M = plugin.readsFirstElements() ? 1 : inputs[0].rows(), N = inputs[0].columns();
  for (std::size_t k = 0; k < outputs.size(); ++k) requireOutput(outputs[k], M, N, "output " + std::to_string(k));
  const int m = static_cast<int>(M), n = static_cast<int>(N);
  const long long count = static_cast<long long>(M) * N;
  const long long cost =
      plugin.readsFirstElements() ? gapCost(2 * count, n, j, kSlots7) : gapCost(6 * count, std::max(m, n), j, kSlots7);
  if (!valid || count == 0 || cost > kGapBudget) return;
  Planes planes;
  for (int k = 0; k + 1 < plugin.inputs(); ++k) planes.push_back(firstElements(inputs[k], count));
  const Planes want = literalStep(plugin.step, kGapForm, planes, j, m, n);
  for (std::size_t k = 0; k < want.size(); ++k)
    fuzz::requireSame(outputs[k].real, want[k], "output " + std::to_string(k) + " j=" + std::to_string(j));
}

// Whether the arguments are, beyond doubt, a call the plug-in must serve:
// the right counts, real full double matrices, equal planes, a SCALE that
// converts to a scale, and data behind every element that is read.
bool isValidCall(const PluginRow& plugin, int nlhs, const std::vector<Array>& inputs) {
  if (nlhs != plugin.outputs() || static_cast<int>(inputs.size()) != plugin.inputs()) return false;
  for (int k = 0; k + 1 < plugin.inputs(); ++k)
    if (!isRealFullDoubleMatrix(inputs[k]) || inputs[k].dims != inputs[0].dims) return false;
  if (!isValidScale(inputs.back())) return false;
  return !(plugin.readsFirstElements() && inputs[0].rows() == 0 && inputs[0].columns() != 0);
}

// The call made again ends as the first did, with the same outputs bit for
// bit (any NaN matching any NaN).
void requireSameEnding(const testhost::PluginCall& first, const testhost::PluginCall& again, const std::string& what) {
  if (again.ok != first.ok || again.identifier != first.identifier || again.message != first.message ||
      again.fault != first.fault)
    fuzz::fail(what + ": made again, the call ended otherwise (\"" + again.message + "\" after \"" + first.message +
               "\")");
  if (again.outputs.size() != first.outputs.size()) fuzz::fail(what + ": made again, another count of outputs");
  for (std::size_t k = 0; k < first.outputs.size(); ++k) {
    const std::string output = what + ": made again, output " + std::to_string(k);
    if (again.outputs[k].dims != first.outputs[k].dims) fuzz::fail(output + " has another size");
    fuzz::requireSame(again.outputs[k].real, first.outputs[k].real, output);
    fuzz::requireSame(again.outputs[k].imag, first.outputs[k].imag, output + " (imaginary part)");
  }
}

// A step plug-in: the count messages, outputs of the step's sizes and values,
// and every valid call served.
void checkStepCall(const PluginRow& plugin, int nlhs, const std::vector<Array>& inputs,
                   const testhost::CallOptions& options, const testhost::PluginCall& call, const std::string& what) {
  const int nrhs = static_cast<int>(inputs.size());
  if (!call.ok) {
    if (nlhs != plugin.outputs()) {
      if (call.message != plugin.outputCountMessage) fuzz::fail(what + ": message \"" + call.message + "\"");
      return;
    }
    if (nrhs != plugin.inputs()) {
      if (call.message != plugin.inputCountMessage) fuzz::fail(what + ": message \"" + call.message + "\"");
      return;
    }
    // Without a failure a valid call has no reason to fail.
    if (options.failAllocation == 0 && options.failArrayCreation == 0 && isValidCall(plugin, nlhs, inputs))
      fuzz::fail(what + ": a valid call failed with \"" + call.message + "\"");
    return;
  }
  if (nlhs != plugin.outputs() || nrhs != plugin.inputs()) fuzz::fail(what + ": a wrong count was served");
  if (static_cast<int>(call.outputs.size()) != nlhs)
    fuzz::fail(what + ": " + std::to_string(call.outputs.size()) + " outputs");
  checkOutputs(plugin, inputs, call.outputs, isValidCall(plugin, nlhs, inputs));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PluginRow* const row = stepRow();
  fuzz::InputReader in(data, size);
  const int nlhs = in.byte() % 6;
  const int nrhs = in.byte() % 7;
  const std::uint8_t failByte = in.byte();
  testhost::CallOptions options;
  if (failByte >= 200 && failByte < 240) options.failAllocation = failByte - 199;
  if (failByte >= 240) options.failArrayCreation = failByte - 239;
  std::vector<Array> inputs;
  for (int k = 0; k < nrhs; ++k) inputs.push_back(readArray(in));

  const std::string what = std::string(kPluginName) + " nlhs=" + std::to_string(nlhs) +
                           " nrhs=" + std::to_string(nrhs) +
                           " failAllocation=" + std::to_string(options.failAllocation) +
                           " failArrayCreation=" + std::to_string(options.failArrayCreation);
  auto makeCall = [&](const std::string& which) {
    testhost::PluginCall call = testhost::callPlugin(DY_FUZZ_PLUGIN_PATH, nlhs, inputs, options);
    if (!call.fault.empty()) fuzz::fail(what + which + ": " + call.fault);
    if (testhost::liveArrayCount() != 0) fuzz::fail(what + which + ": host arrays left alive");
    if (call.heap.liveBlocks != 0 || call.heap.tableOverflow)
      fuzz::fail(what + which + ": " + std::to_string(call.heap.liveBlocks) + " blocks kept after the call");
    if (!call.ok && call.heap.liveBlocksAtError != 0)
      fuzz::fail(what + which + ": " + std::to_string(call.heap.liveBlocksAtError) +
                 " blocks held at the error routine");
    return call;
  };
  const testhost::PluginCall call = makeCall("");
  requireSameEnding(call, makeCall(" (made again)"), what);

  if (!call.ok) {
    // An output the host cannot create ends the call in the host, with the
    // host's own message; every other ending is one of the gateway's.
    const bool hostEnded = options.failArrayCreation != 0 && call.identifier == "testhost:outOfMemory";
    if (!hostEnded && !isGatewayMessage(kPluginName, call.message))
      fuzz::fail(what + ": message \"" + call.message + "\"");
  } else {
    if (static_cast<int>(call.outputs.size()) < nlhs)
      fuzz::fail(what + ": " + std::to_string(call.outputs.size()) + " outputs");
    for (std::size_t k = 0; k < call.outputs.size(); ++k)
      if (!isRealFullDoubleMatrix(call.outputs[k]))
        fuzz::fail(what + ": output " + std::to_string(k) + " is not a real full double matrix");
  }
  if (row != nullptr) checkStepCall(*row, nlhs, inputs, options, call, what);
  return 0;
}
