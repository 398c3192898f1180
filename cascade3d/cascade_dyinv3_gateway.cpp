// SPDX-License-Identifier: BSD-3-Clause
// cascade_dyinv3: the scales J-1 ... 0 of dyicascade3 in one call, the chain
// of dyrec3 on the result of the scale before. dyicascade3 checks and
// converts its arguments and calls it for J >= 1, each detail stack as
// M x N x (P*J) (volume j+1 the scale j); the chain's refusals of the
// planes are dyrec3's.
//   ARRAY_OUT = cascade_dyinv3(LOWPASS, DETAIL1, DETAIL2, DETAIL3, J)

#include <cstddef>

#include "cascade/cascade_checks.h"
#include "cascade3d/cascade3d.h"
#include "core/scale.h"
#include "exact/dyrec3_plugin.h"
#include "forward3d/volume_support.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_LOWPASS, IN_DETAIL1, IN_DETAIL2, IN_DETAIL3, IN_J, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 4;

void cascadeDyinv3Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dyicascade3:badInput",
              "cascade_dyinv3 is called by dyicascade3 with its arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3 J]");
  const double count = scaleCountFromInput(call, IN_J);
  bool readable = true;
  for (int k = IN_LOWPASS; k < IN_LOWPASS + kPlanes; ++k) readable = readable && isFullDoubleVolume(call, k);
  if (!readable) refuse(call, kDyrec3.notMatrices);
  if (!volumeSizesFitInt(call, IN_LOWPASS)) refuse(call, kDyrec3.tooLarge);
  const std::size_t pages = static_cast<std::size_t>(count);
  bool fits = pages >= 1;
  for (int k = IN_DETAIL1; k <= IN_DETAIL3; ++k)
    fits = fits && call.size(k, 0) == call.size(IN_LOWPASS, 0) && call.size(k, 1) == call.size(IN_LOWPASS, 1) &&
           call.size(k, 2) == call.size(IN_LOWPASS, 2) * pages;
  if (!fits)
    call.fail("dyicascade3:badInput",
              "dyicascade3 requires detail planes of the size of LOWPASS, one volume per scale");
  if (pages > static_cast<std::size_t>(kMaxScaleCount)) refuse(call, kDyrec3.badScale);

  // Do the job.
  const int J = static_cast<int>(pages);
  const int M = static_cast<int>(call.size(IN_LOWPASS, 0));
  const int N = static_cast<int>(call.size(IN_LOWPASS, 1));
  const int P = static_cast<int>(call.size(IN_LOWPASS, 2));
  const double* planes[kPlanes];
  for (int k = 0; k < kPlanes; ++k) planes[k] = call.realData(IN_LOWPASS + k);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N, P);
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { icascade3d(arrayOut, planes[0], planes[1], planes[2], planes[3], J, M, N, P, stop); },
      kDyrec3.outOfMemory.identifier, kDyrec3.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyinv3, "dyrec3", cascadeDyinv3Gateway, OUTPUT_COUNT, INPUT_COUNT)
