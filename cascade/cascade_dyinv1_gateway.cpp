// cascade_dyinv1: the scales J-1 ... 0 of dyicascade1 in one call, the chain
// of dyinv1, J being the count of DETAIL rows. dyicascade1 checks its
// arguments and calls it for J >= 1; every refusal of the chain is dyinv1's.
//   ARRAY_OUT = cascade_dyinv1(LOWPASS, DETAIL)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "inverse1d/reconstruct1d.h"

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };

void cascadeDyinv1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dyicascade1:badInput", "cascade_dyinv1 is called by dyicascade1 with its arguments [LOWPASS DETAIL]");
  if (call.dimensionCount(IN_LOWPASS) != 2 || call.rows(IN_LOWPASS) != 1 || call.dimensionCount(IN_DETAIL) != 2 ||
      call.columns(IN_DETAIL) != call.columns(IN_LOWPASS) || call.rows(IN_DETAIL) == 0)
    call.fail("dyicascade1:badInput", "dyicascade1 requires a row LOWPASS and one DETAIL row of its length per scale");
  // As the chain's first call of dyinv1 refuses its planes and its scale.
  if (!isFullDoubleMatrix(call, IN_LOWPASS) || !isFullDoubleMatrix(call, IN_DETAIL))
    call.fail("dyinv1:badInput", "dyinv1 requires full double matrices of two dimensions [LOWPASS DETAIL].");
  if (!sizesFitInt(call, IN_LOWPASS))
    call.fail("dyinv1:badInput", "dyinv1 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (call.rows(IN_DETAIL) >= 32)
    call.fail("dyinv1:badScale", "dyinv1 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int J = static_cast<int>(call.rows(IN_DETAIL));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { icascade1d(reconstruct1d, arrayOut, lowpass, detail, J, N, stop); }, "dyinv1:outOfMemory",
      "dyinv1 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(cascade_dyinv1, "dyinv1", cascadeDyinv1Gateway)
