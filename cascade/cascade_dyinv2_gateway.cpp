// SPDX-License-Identifier: BSD-3-Clause
// cascade_dyinv2: the scales J-1 ... 0 of dyicascade2 in one call, the chain
// of dyinv2 (the published inverse) or of dyrec2 (the exact one, EXACT
// nonzero), J being the count of pages of M x N in HOR_DETAIL and
// VER_DETAIL (as M x N x J arrays or M x (N*J) matrices). dyicascade2 checks
// and converts its arguments and calls it for J >= 1 on one channel; every
// refusal of the chain is that of the plug-in it chains.
//   ARRAY_OUT = cascade_dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, J, EXACT)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "exact/dyrec2_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "inverse2d/dyinv2_plugin.h"

namespace {
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_J, IN_EXACT, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 3;

void cascadeDyinv2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT || !call.isNumeric(IN_EXACT) ||
      call.elementCount(IN_EXACT) != 1)
    call.fail("dyicascade2:badInput",
              "cascade_dyinv2 is called by dyicascade2 with its arguments [LOWPASS HOR_DETAIL VER_DETAIL J EXACT]");
  const ChainedInverse<InverseStep2d>& chained = chainedInverseFromInput(call, IN_EXACT, kDyinv2, kDyrec2);
  const double count = scaleCountFromInput(call, IN_J);
  const std::size_t pages = static_cast<std::size_t>(count);
  const bool sameSizes = call.dimensionCount(IN_LOWPASS) == 2 && pages >= 1 &&
                         call.rows(IN_HOR_DETAIL) == call.rows(IN_LOWPASS) &&
                         call.rows(IN_VER_DETAIL) == call.rows(IN_LOWPASS) &&
                         call.columns(IN_HOR_DETAIL) == call.columns(IN_LOWPASS) * pages &&
                         call.columns(IN_VER_DETAIL) == call.columns(IN_LOWPASS) * pages;
  if (!sameSizes)
    call.fail("dyicascade2:badInput", "dyicascade2 requires detail planes of the size of LOWPASS, one page per scale");
  // As the chain's first call of the plug-in refuses its planes and its scale.
  refuseAsFirstCall(call, chained,
                    isFullDoubleMatrix(call, IN_LOWPASS) && isFullDoubleStack(call, IN_HOR_DETAIL) &&
                        isFullDoubleStack(call, IN_VER_DETAIL),
                    IN_LOWPASS, pages);

  // Do the job.
  const int J = static_cast<int>(pages);
  const int M = static_cast<int>(call.rows(IN_LOWPASS));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* planes[kPlanes];
  for (int plane = IN_LOWPASS; plane < IN_LOWPASS + kPlanes; ++plane) planes[plane] = call.realData(plane);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N);
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        icascade2d(chained.step, arrayOut, planes[IN_LOWPASS], planes[IN_HOR_DETAIL], planes[IN_VER_DETAIL], J, M, N,
                   stop);
      },
      chained.outOfMemory.identifier, chained.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyinv2, "dyinv2", cascadeDyinv2Gateway, OUTPUT_COUNT, INPUT_COUNT)
