// SPDX-License-Identifier: BSD-3-Clause
// dyinv1: one inverse scale of a signal, taking the two outputs of dyfwd1 in
// the order in which it returns them; written once against HostCall and
// built both as a MEX plug-in and as a native Octave function.
//   ARRAY_OUT = dyinv1(LOWPASS, DETAIL, SCALE)

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"
#include "inverse1d/dyinv1_plugin.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyinv1.inputCount && OUTPUT_COUNT == kDyinv1.outputCount, "the slots of kDyinv1");
constexpr int kPlanes = 2;

void dyinv1Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyinv1);
  if (!areFullDoubleMatrices(call, IN_LOWPASS, kPlanes)) refuse(call, kDyinv1.notMatrices);
  // The shapes dyfwd1 serves, so that its outputs always come back: only the
  // column count is used, so any number of rows passes (2^31-by-0 gives
  // 1-by-0).
  if (call.columns(IN_LOWPASS) > static_cast<std::size_t>(INT_MAX)) refuse(call, kDyinv1.tooLarge);
  if (!planesOfOneSize(call, IN_LOWPASS, kPlanes)) refuse(call, kDyinv1.notSameSize);
  // The signal is the first N elements, as dyfwd1 reads it: columns without
  // rows hold none.
  if (call.rows(IN_LOWPASS) == 0 && call.columns(IN_LOWPASS) != 0) refuse(call, kDyinv1.noRows);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyinv1.badScale);

  // Do the job.
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  runStep(
      call, [&] { kDyinv1.step(arrayOut, lowpass, detail, j, N); }, kDyinv1.outOfMemory.identifier,
      kDyinv1.outOfMemory.message, ThreadDefault::kCallerOnly);
}
}  // namespace

DY_HOST_ENTRY(dyinv1, "dyinv1", dyinv1Gateway, kDyinv1.outputCount, kDyinv1.inputCount)
