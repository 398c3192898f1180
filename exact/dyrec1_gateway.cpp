// dyrec1: the exact inverse of one scale of a signal, taking the two outputs
// of dyfwd1 in the order in which it returns them.
//   ARRAY_OUT = dyrec1(LOWPASS, DETAIL, SCALE)

#include "exact/reconstruct_exact.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 2;

void dyrec1Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, "dyrec1:badOutput", OUTPUT_COUNT, "dyrec1 requires one output argument [ARRAY_OUT].",
                "dyrec1:badInput", INPUT_COUNT, "dyrec1 requires three input arguments [LOWPASS DETAIL SCALE]");
  if (!areFullDoubleMatrices(call, IN_LOWPASS, kPlanes))
    call.fail("dyrec1:badInput", "dyrec1 requires full double matrices of two dimensions [LOWPASS DETAIL].");
  // The shapes dyfwd1 serves, so that its outputs always come back: only the
  // column count is used, so any number of rows passes (2^31-by-0 gives
  // 1-by-0).
  if (call.columns(IN_LOWPASS) > static_cast<std::size_t>(INT_MAX))
    call.fail("dyrec1:badInput", "dyrec1 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (!planesOfOneSize(call, IN_LOWPASS, kPlanes))
    call.fail("dyrec1:badInput", "dyrec1 requires planes of the same size [LOWPASS DETAIL].");
  // The signal is the first N elements, as dyfwd1 reads it: columns without
  // rows hold none.
  if (call.rows(IN_LOWPASS) == 0 && call.columns(IN_LOWPASS) != 0)
    call.fail("dyrec1:badInput", "dyrec1 requires at least one row of data [LOWPASS DETAIL].");
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j))
    call.fail("dyrec1:badScale", "dyrec1 requires a real scalar below 31 that is not NaN [SCALE].");
  // Below 0 dyfwd1 maps every signal to zero: there is nothing to rebuild.
  if (j < 0)
    call.fail("dyrec1:negativeScale",
              "dyrec1 requires a scale of 0 or more: below 0 dyfwd1 maps every signal to zero [SCALE].");

  // Do the job.
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  runStep(
      call, [&] { reconstructExact1d(arrayOut, lowpass, detail, j, N); }, "dyrec1:outOfMemory",
      "dyrec1 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyrec1, "dyrec1", dyrec1Gateway)
