// SPDX-License-Identifier: BSD-3-Clause
// dyrec2: the exact inverse of one scale of a matrix, taking the planes in
// the order in which dyfwd2 returns them.
//   ARRAY_OUT = dyrec2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "exact/dyrec2_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyrec2.inputCount && OUTPUT_COUNT == kDyrec2.outputCount, "the slots of kDyrec2");
constexpr int kPlanes = 3;

void dyrec2Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyrec2);
  if (!areFullDoubleMatrices(call, IN_LOWPASS, kPlanes)) refuse(call, kDyrec2.notMatrices);
  if (!sizesFitInt(call, IN_LOWPASS)) refuse(call, kDyrec2.tooLarge);
  if (!planesOfOneSize(call, IN_LOWPASS, kPlanes)) refuse(call, kDyrec2.notSameSize);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyrec2.badScale);
  // Below 0 dyfwd2 maps every matrix to zero: there is nothing to rebuild.
  if (j < 0) refuse(call, kDyrec2.negativeScale);

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_LOWPASS));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* horDetail = call.realData(IN_HOR_DETAIL);
  const double* verDetail = call.realData(IN_VER_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N);
  runStep(
      call, [&] { kDyrec2.step(arrayOut, lowpass, horDetail, verDetail, j, M, N); }, kDyrec2.outOfMemory.identifier,
      kDyrec2.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(dyrec2, "dyrec2", dyrec2Gateway, kDyrec2.outputCount, kDyrec2.inputCount)
