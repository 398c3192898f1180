// SPDX-License-Identifier: BSD-3-Clause
// dyfwd2: one forward scale of a matrix, written once against HostCall and
// built both as a MEX plug-in and as a native Octave function.
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfwd2(ARRAY_IN, SCALE)

#include "forward2d/dyfwd2_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyfwd2.inputCount && OUTPUT_COUNT == kDyfwd2.outputCount, "the slots of kDyfwd2");

void dyfwd2Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyfwd2);
  if (!isFullDoubleMatrix(call, IN_ARRAY)) refuse(call, kDyfwd2.notMatrices);
  if (!sizesFitInt(call, IN_ARRAY)) refuse(call, kDyfwd2.tooLarge);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyfwd2.badScale);

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_ARRAY));
  const int N = static_cast<int>(call.columns(IN_ARRAY));
  const double* arrayIn = call.realData(IN_ARRAY);
  double* planes[OUTPUT_COUNT];
  for (int slot = 0; slot < OUTPUT_COUNT; ++slot) planes[slot] = call.createOutput(slot, M, N);
  runStep(
      call,
      [&] { kDyfwd2.step(arrayIn, planes[OUT_LOWPASS], planes[OUT_HOR_DETAIL], planes[OUT_VER_DETAIL], j, M, N); },
      kDyfwd2.outOfMemory.identifier, kDyfwd2.outOfMemory.message, ThreadDefault::kCallerOnly);
}
}  // namespace

DY_HOST_ENTRY(dyfwd2, "dyfwd2", dyfwd2Gateway, kDyfwd2.outputCount, kDyfwd2.inputCount)
