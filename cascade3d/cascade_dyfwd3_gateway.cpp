// SPDX-License-Identifier: BSD-3-Clause
// cascade_dyfwd3: the scales 0 ... J-1 of dycascade3 in one call, the chain
// of dyfwd3 on the LOWPASS of the scale before. dycascade3 checks and
// converts its arguments and calls it for J >= 1; the chain's refusals of
// the array and of the scale are dyfwd3's. The detail stacks are made as
// M x N x (P*J) (through a MEX file M x (N*P*J), HostCall::createOutput),
// volume j+1 the scale j; dycascade3 reshapes them to M x N x P x J. Only
// the outputs asked for are made.
//   LOWPASS = cascade_dyfwd3(ARRAY_IN, J)
//   [LOWPASS, DETAIL1, DETAIL2, DETAIL3] = cascade_dyfwd3(ARRAY_IN, J)

#include <cstddef>

#include "cascade/cascade_checks.h"
#include "cascade3d/cascade3d.h"
#include "core/scale.h"
#include "forward3d/dyfwd3_plugin.h"
#include "forward3d/volume_support.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_ARRAY, IN_J, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL1, OUT_DETAIL2, OUT_DETAIL3, OUTPUT_COUNT };

void cascadeDyfwd3Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dycascade3:badInput", "cascade_dyfwd3 is called by dycascade3 with its arguments [ARRAY_IN J]");
  const double count = scaleCountFromInput(call, IN_J);
  if (count == 0) call.fail("dycascade3:badInput", "dycascade3 requires a whole number of scales J >= 0");
  // As the chain's first call of dyfwd3 refuses the array, and its call at
  // scale kMaxScale + 1 the scale.
  if (!isFullDoubleVolume(call, IN_ARRAY)) refuse(call, kDyfwd3.notMatrices);
  if (!volumeSizesFitInt(call, IN_ARRAY)) refuse(call, kDyfwd3.tooLarge);
  if (count > kMaxScaleCount) refuse(call, kDyfwd3.badScale);

  // Do the job.
  const int J = static_cast<int>(count);
  const int M = static_cast<int>(call.size(IN_ARRAY, 0));
  const int N = static_cast<int>(call.size(IN_ARRAY, 1));
  const int P = static_cast<int>(call.size(IN_ARRAY, 2));
  const double* arrayIn = call.realData(IN_ARRAY);
  const int asked = call.outputCount() > 0 ? call.outputCount() : 1;
  double* lowpass = call.createOutput(OUT_LOWPASS, M, N, P);
  double* details[3] = {nullptr, nullptr, nullptr};
  for (int slot = OUT_DETAIL1; slot < asked; ++slot)
    details[slot - OUT_DETAIL1] = call.createOutput(slot, M, N, static_cast<std::size_t>(P) * J);
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { cascade3d(arrayIn, lowpass, details[0], details[1], details[2], J, M, N, P, stop); },
      kDyfwd3.outOfMemory.identifier, kDyfwd3.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyfwd3, "dyfwd3", cascadeDyfwd3Gateway, OUTPUT_COUNT, INPUT_COUNT)
