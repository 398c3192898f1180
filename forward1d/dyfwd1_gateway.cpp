// SPDX-License-Identifier: BSD-3-Clause
// dyfwd1: one forward scale of a signal, written once against HostCall and
// built both as a MEX plug-in and as a native Octave function.
//   [LOWPASS, DETAIL] = dyfwd1(ARRAY_IN, SCALE)

#include "forward1d/dyfwd1_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyfwd1.inputCount && OUTPUT_COUNT == kDyfwd1.outputCount, "the slots of kDyfwd1");

void dyfwd1Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyfwd1);
  if (!isFullDoubleMatrix(call, IN_ARRAY)) refuse(call, kDyfwd1.notMatrices);
  if (call.columns(IN_ARRAY) > static_cast<std::size_t>(INT_MAX))  // the row count is never used
    refuse(call, kDyfwd1.tooLarge);
  if (call.rows(IN_ARRAY) == 0 && call.columns(IN_ARRAY) != 0) refuse(call, kDyfwd1.noRows);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyfwd1.badScale);

  // Do the job: the signal is the first N elements of ARRAY_IN.
  const int N = static_cast<int>(call.columns(IN_ARRAY));
  const double* arrayIn = call.realData(IN_ARRAY);
  double* lowpass = call.createOutput(OUT_LOWPASS, 1, N);
  double* detail = call.createOutput(OUT_DETAIL, 1, N);
  runStep(
      call, [&] { kDyfwd1.step(arrayIn, lowpass, detail, j, N); }, kDyfwd1.outOfMemory.identifier,
      kDyfwd1.outOfMemory.message, ThreadDefault::kCallerOnly);
}
}  // namespace

DY_HOST_ENTRY(dyfwd1, "dyfwd1", dyfwd1Gateway, kDyfwd1.outputCount, kDyfwd1.inputCount)
