// cascade_dyfwd2: the scales 0 ... J-1 of dycascade2 in one call, the chain
// of dyfwd2 on the LOWPASS of the scale before. dycascade2 checks its
// arguments and calls it for J >= 1; every refusal of the chain is dyfwd2's.
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = cascade_dyfwd2(ARRAY_IN, J)
//   [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = cascade_dyfwd2(ARRAY_IN, J)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_ARRAY, IN_J, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUT_LOWPASSES, OUTPUT_COUNT };

void cascadeDyfwd2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() < OUT_LOWPASSES || call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dycascade2:badInput", "cascade_dyfwd2 is called by dycascade2 with its arguments [ARRAY_IN J]");
  const double count = scaleCountFromInput(call, IN_J);
  if (count == 0) call.fail("dycascade2:badInput", "dycascade2 requires a whole number of scales J >= 0");
  // As the chain's first call of dyfwd2 refuses the matrix, and its call at
  // scale 31 the scale.
  if (!isFullDoubleMatrix(call, IN_ARRAY))
    call.fail("dyfwd2:badInput", "dyfwd2 requires a full double matrix of two dimensions [ARRAY_IN].");
  if (!sizesFitInt(call, IN_ARRAY))
    call.fail("dyfwd2:badInput", "dyfwd2 requires fewer than 2^31 rows and columns [ARRAY_IN].");
  if (count >= 32) call.fail("dyfwd2:badScale", "dyfwd2 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int J = static_cast<int>(count);
  const int M = static_cast<int>(call.rows(IN_ARRAY));
  const int N = static_cast<int>(call.columns(IN_ARRAY));
  const double* arrayIn = call.realData(IN_ARRAY);
  double* lowpass = call.createOutput(OUT_LOWPASS, M, N);
  double* horDetail = call.createOutput(OUT_HOR_DETAIL, M, N, J);
  double* verDetail = call.createOutput(OUT_VER_DETAIL, M, N, J);
  double* lowpasses = call.outputCount() == OUTPUT_COUNT ? call.createOutput(OUT_LOWPASSES, M, N, J) : nullptr;
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { cascade2d(arrayIn, lowpass, horDetail, verDetail, lowpasses, J, M, N, stop); }, "dyfwd2:outOfMemory",
      "dyfwd2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(cascade_dyfwd2, "dyfwd2", cascadeDyfwd2Gateway)
