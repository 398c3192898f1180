// dyfwd2: one forward scale of a matrix, written once against HostCall and
// built both as a MEX plug-in and as a native Octave function.
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfwd2(ARRAY_IN, SCALE)

#include "forward2d/decompose2d.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUTPUT_COUNT };

void dyfwd2Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, OUTPUT_COUNT, "dyfwd2 requires three output arguments [LOWPASS HOR_DETAIL VER_DETAIL].",
                INPUT_COUNT, "dyfwd2 requires two input arguments [ARRAY_IN SCALE]");
  if (!isFullDoubleMatrix(call, IN_ARRAY))
    call.fail("dyfwd2:badInput", "dyfwd2 requires a full double matrix of two dimensions [ARRAY_IN].");
  if (!sizesFitInt(call, IN_ARRAY))
    call.fail("dyfwd2:badInput", "dyfwd2 requires fewer than 2^31 rows and columns [ARRAY_IN].");
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j))
    call.fail("dyfwd2:badScale", "dyfwd2 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_ARRAY));
  const int N = static_cast<int>(call.columns(IN_ARRAY));
  const double* arrayIn = call.realData(IN_ARRAY);
  double* planes[OUTPUT_COUNT];
  for (int slot = 0; slot < OUTPUT_COUNT; ++slot) planes[slot] = call.createOutput(slot, M, N);
  runStep(
      call, [&] { decompose2d(arrayIn, planes[OUT_LOWPASS], planes[OUT_HOR_DETAIL], planes[OUT_VER_DETAIL], j, M, N); },
      "dyfwd2:outOfMemory", "dyfwd2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyfwd2, "dyfwd2", dyfwd2Gateway)
