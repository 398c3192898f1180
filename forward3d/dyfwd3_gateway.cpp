// SPDX-License-Identifier: BSD-3-Clause
// dyfwd3: one forward scale of a 3-D array, written once against HostCall and
// built both as a MEX plug-in and as a native Octave function.
//   [LOWPASS, DETAIL1, DETAIL2, DETAIL3] = dyfwd3(ARRAY_IN, SCALE)
// Through the MEX entry point each plane comes as M x (N * P), the pages side
// by side (host/host_call.h); the native entry point gives M x N x P.

#include <cstddef>
#include <vector>

#include "forward3d/dyfwd3_plugin.h"
#include "forward3d/volume_support.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL1, OUT_DETAIL2, OUT_DETAIL3, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyfwd3.inputCount && OUTPUT_COUNT == kDyfwd3.outputCount, "the slots of kDyfwd3");

void dyfwd3Gateway(HostCall& call) {
  // Check the arguments.
  // Up to four outputs: the step forms every plane, those not asked for in
  // scratch.
  if (call.outputCount() > kDyfwd3.outputCount) refuse(call, kDyfwd3.badOutputCount);
  if (call.inputCount() != kDyfwd3.inputCount) refuse(call, kDyfwd3.badInputCount);
  if (!isFullDoubleVolume(call, IN_ARRAY)) refuse(call, kDyfwd3.notMatrices);
  if (!volumeSizesFitInt(call, IN_ARRAY)) refuse(call, kDyfwd3.tooLarge);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyfwd3.badScale);

  // Do the job.
  const int M = static_cast<int>(call.size(IN_ARRAY, 0));
  const int N = static_cast<int>(call.size(IN_ARRAY, 1));
  const int P = static_cast<int>(call.size(IN_ARRAY, 2));
  const double* arrayIn = call.realData(IN_ARRAY);
  const int asked = call.outputCount() > 0 ? call.outputCount() : 1;
  double* planes[OUTPUT_COUNT];
  for (int slot = 0; slot < asked; ++slot) planes[slot] = call.createOutput(slot, M, N, P);
  runStep(
      call,
      [&] {
        const std::size_t count =
            static_cast<std::size_t>(M) * static_cast<std::size_t>(N) * static_cast<std::size_t>(P);
        std::vector<double> unasked(count * static_cast<std::size_t>(OUTPUT_COUNT - asked));
        for (int slot = asked; slot < OUTPUT_COUNT; ++slot) planes[slot] = unasked.data() + (slot - asked) * count;
        kDyfwd3.step(arrayIn, planes[OUT_LOWPASS], planes[OUT_DETAIL1], planes[OUT_DETAIL2], planes[OUT_DETAIL3], j, M,
                     N, P);
      },
      kDyfwd3.outOfMemory.identifier, kDyfwd3.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(dyfwd3, "dyfwd3", dyfwd3Gateway, kDyfwd3.outputCount, kDyfwd3.inputCount)
