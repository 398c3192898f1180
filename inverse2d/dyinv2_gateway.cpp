// SPDX-License-Identifier: BSD-3-Clause
// dyinv2: one inverse scale of a matrix, taking the planes in the order in
// which dyfwd2 returns them; written once against HostCall and built both as
// a MEX plug-in and as a native Octave function.
//   ARRAY_OUT = dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"
#include "inverse2d/dyinv2_plugin.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyinv2.inputCount && OUTPUT_COUNT == kDyinv2.outputCount, "the slots of kDyinv2");
constexpr int kPlanes = 3;

void dyinv2Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyinv2);
  if (!areFullDoubleMatrices(call, IN_LOWPASS, kPlanes)) refuse(call, kDyinv2.notMatrices);
  if (!sizesFitInt(call, IN_LOWPASS)) refuse(call, kDyinv2.tooLarge);
  if (!planesOfOneSize(call, IN_LOWPASS, kPlanes)) refuse(call, kDyinv2.notSameSize);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyinv2.badScale);

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_LOWPASS));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* horDetail = call.realData(IN_HOR_DETAIL);
  const double* verDetail = call.realData(IN_VER_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N);
  runStep(
      call, [&] { kDyinv2.step(arrayOut, lowpass, horDetail, verDetail, j, M, N); }, kDyinv2.outOfMemory.identifier,
      kDyinv2.outOfMemory.message, ThreadDefault::kCallerOnly);
}
}  // namespace

DY_HOST_ENTRY(dyinv2, "dyinv2", dyinv2Gateway, kDyinv2.outputCount, kDyinv2.inputCount)
