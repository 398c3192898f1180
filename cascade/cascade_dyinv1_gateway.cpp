// SPDX-License-Identifier: BSD-3-Clause
// cascade_dyinv1: the scales J-1 ... 0 of dyicascade1 in one call, the chain
// of dyinv1 (the published inverse) or of dyrec1 (the exact one, EXACT
// nonzero), J being the count of DETAIL rows. dyicascade1 checks and
// converts its arguments and calls it for J >= 1; every refusal of the
// chain is that of the plug-in it chains.
//   ARRAY_OUT = cascade_dyinv1(LOWPASS, DETAIL, EXACT)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "exact/dyrec1_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "inverse1d/dyinv1_plugin.h"

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_EXACT, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };

void cascadeDyinv1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT || !call.isNumeric(IN_EXACT) ||
      call.elementCount(IN_EXACT) != 1)
    call.fail("dyicascade1:badInput",
              "cascade_dyinv1 is called by dyicascade1 with its arguments [LOWPASS DETAIL EXACT]");
  const ChainedInverse<InverseStep1d>& chained = chainedInverseFromInput(call, IN_EXACT, kDyinv1, kDyrec1);
  if (call.dimensionCount(IN_LOWPASS) != 2 || call.rows(IN_LOWPASS) != 1 || call.dimensionCount(IN_DETAIL) != 2 ||
      call.columns(IN_DETAIL) != call.columns(IN_LOWPASS) || call.rows(IN_DETAIL) == 0)
    call.fail("dyicascade1:badInput", "dyicascade1 requires a row LOWPASS and one DETAIL row of its length per scale");
  // As the chain's first call of the plug-in refuses its planes and its scale.
  refuseAsFirstCall(call, chained, isFullDoubleMatrix(call, IN_LOWPASS) && isFullDoubleMatrix(call, IN_DETAIL),
                    IN_LOWPASS, call.rows(IN_DETAIL));

  // Do the job.
  const int J = static_cast<int>(call.rows(IN_DETAIL));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { icascade1d(chained.step, arrayOut, lowpass, detail, J, N, stop); }, chained.outOfMemory.identifier,
      chained.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyinv1, "dyinv1", cascadeDyinv1Gateway, OUTPUT_COUNT, INPUT_COUNT)
