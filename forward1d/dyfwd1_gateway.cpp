// dyfwd1: one forward scale of a signal, written once against HostCall and
// built both as a MEX plug-in and as a native Octave function.
//   [LOWPASS, DETAIL] = dyfwd1(ARRAY_IN, SCALE)

#include "forward1d/decompose1d.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB 5.2 native")

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL, OUTPUT_COUNT };

void dyfwd1Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, OUTPUT_COUNT, "program requires two output arguments [LOWPASS DETAIL].", INPUT_COUNT,
                "program requires two input arguments [ARRAY_IN SCALE]");
  if (!isFullDoubleMatrix(call, IN_ARRAY))
    call.fail("dyfwd1:badInput", "program requires a full double matrix of two dimensions [ARRAY_IN].");
  if (call.columns(IN_ARRAY) > static_cast<std::size_t>(INT_MAX))  // the row count is never used
    call.fail("dyfwd1:badInput", "program requires fewer than 2^31 columns [ARRAY_IN].");
  if (call.rows(IN_ARRAY) == 0 && call.columns(IN_ARRAY) != 0)
    call.fail("dyfwd1:badInput", "program requires at least one row of data [ARRAY_IN].");
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j))
    call.fail("dyfwd1:badScale", "program requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job: the signal is the first N elements of ARRAY_IN.
  const int N = static_cast<int>(call.columns(IN_ARRAY));
  const double* arrayIn = call.realData(IN_ARRAY);
  double* lowpass = call.createOutput(OUT_LOWPASS, 1, N);
  double* detail = call.createOutput(OUT_DETAIL, 1, N);
  runStep(
      call, [&] { decompose1d(arrayIn, lowpass, detail, j, N); }, "dyfwd1:outOfMemory",
      "program could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyfwd1, "dyfwd1", dyfwd1Gateway)
