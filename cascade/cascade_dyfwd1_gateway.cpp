// cascade_dyfwd1: the scales 0 ... J-1 of dycascade1 in one call, the chain
// of dyfwd1 on the LOWPASS of the scale before. dycascade1 checks its
// arguments and calls it for J >= 1; every refusal of the chain is dyfwd1's.
//   [LOWPASS, DETAIL] = cascade_dyfwd1(ARRAY_IN, J)
//   [LOWPASS, DETAIL, LOWPASSES] = cascade_dyfwd1(ARRAY_IN, J)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_ARRAY, IN_J, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL, OUT_LOWPASSES, OUTPUT_COUNT };

void cascadeDyfwd1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() < OUT_LOWPASSES || call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dycascade1:badInput", "cascade_dyfwd1 is called by dycascade1 with its arguments [ARRAY_IN J]");
  const double count = scaleCountFromInput(call, IN_J);
  if (count == 0) call.fail("dycascade1:badInput", "dycascade1 requires a whole number of scales J >= 0");
  // As the chain's first call of dyfwd1 refuses the signal, and its call at
  // scale 31 the scale.
  if (!isFullDoubleMatrix(call, IN_ARRAY))
    call.fail("dyfwd1:badInput", "program requires a full double matrix of two dimensions [ARRAY_IN].");
  if (call.columns(IN_ARRAY) > static_cast<std::size_t>(INT_MAX))
    call.fail("dyfwd1:badInput", "program requires fewer than 2^31 columns [ARRAY_IN].");
  if (call.rows(IN_ARRAY) == 0 && call.columns(IN_ARRAY) != 0)
    call.fail("dyfwd1:badInput", "program requires at least one row of data [ARRAY_IN].");
  if (count >= 32) call.fail("dyfwd1:badScale", "program requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job: the signal is the first N elements of ARRAY_IN.
  const int J = static_cast<int>(count);
  const int N = static_cast<int>(call.columns(IN_ARRAY));
  const double* arrayIn = call.realData(IN_ARRAY);
  double* lowpass = call.createOutput(OUT_LOWPASS, 1, N);
  double* detail = call.createOutput(OUT_DETAIL, J, N);
  double* lowpasses = call.outputCount() == OUTPUT_COUNT ? call.createOutput(OUT_LOWPASSES, J, N) : nullptr;
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { cascade1d(arrayIn, lowpass, detail, lowpasses, J, N, stop); }, "dyfwd1:outOfMemory",
      "program could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(cascade_dyfwd1, "dyfwd1", cascadeDyfwd1Gateway)
