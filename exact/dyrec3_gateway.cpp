// SPDX-License-Identifier: BSD-3-Clause
// dyrec3: the exact inverse of one scale of a 3-D array, taking the planes in
// the order in which dyfwd3 returns them.
//   ARRAY_OUT = dyrec3(LOWPASS, DETAIL1, DETAIL2, DETAIL3, SCALE)
// Through the MEX entry point ARRAY_OUT comes as M x (N * P), the pages side
// by side (host/host_call.h); the native entry point gives M x N x P.

#include "exact/dyrec3_plugin.h"
#include "forward3d/volume_support.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_LOWPASS, IN_DETAIL1, IN_DETAIL2, IN_DETAIL3, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyrec3.inputCount && OUTPUT_COUNT == kDyrec3.outputCount, "the slots of kDyrec3");
constexpr int kPlanes = 4;

void dyrec3Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyrec3);
  for (int k = IN_LOWPASS; k < IN_LOWPASS + kPlanes; ++k)
    if (!isFullDoubleVolume(call, k)) refuse(call, kDyrec3.notMatrices);
  if (!volumeSizesFitInt(call, IN_LOWPASS)) refuse(call, kDyrec3.tooLarge);
  if (!volumesOfOneSize(call, IN_LOWPASS, kPlanes)) refuse(call, kDyrec3.notSameSize);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyrec3.badScale);
  // Below 0 dyfwd3 maps every array to zero: there is nothing to rebuild.
  if (j < 0) refuse(call, kDyrec3.negativeScale);

  // Do the job.
  const int M = static_cast<int>(call.size(IN_LOWPASS, 0));
  const int N = static_cast<int>(call.size(IN_LOWPASS, 1));
  const int P = static_cast<int>(call.size(IN_LOWPASS, 2));
  const double* planes[kPlanes];
  for (int k = 0; k < kPlanes; ++k) planes[k] = call.realData(IN_LOWPASS + k);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N, P);
  runStep(
      call, [&] { kDyrec3.step(arrayOut, planes[0], planes[1], planes[2], planes[3], j, M, N, P); },
      kDyrec3.outOfMemory.identifier, kDyrec3.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(dyrec3, "dyrec3", dyrec3Gateway, kDyrec3.outputCount, kDyrec3.inputCount)
