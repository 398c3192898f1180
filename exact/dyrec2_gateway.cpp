// dyrec2: the exact inverse of one scale of a matrix, taking the planes in
// the order in which dyfwd2 returns them.
//   ARRAY_OUT = dyrec2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "exact/reconstruct_exact.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 3;

void dyrec2Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, "dyrec2:badOutput", OUTPUT_COUNT, "dyrec2 requires one output argument [ARRAY_OUT].",
                "dyrec2:badInput", INPUT_COUNT, "dyrec2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]");
  if (!areFullDoubleMatrices(call, IN_LOWPASS, kPlanes))
    call.fail("dyrec2:badInput",
              "dyrec2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL].");
  if (!sizesFitInt(call, IN_LOWPASS))
    call.fail("dyrec2:badInput", "dyrec2 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (!planesOfOneSize(call, IN_LOWPASS, kPlanes))
    call.fail("dyrec2:badInput", "dyrec2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL].");
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j))
    call.fail("dyrec2:badScale", "dyrec2 requires a real scalar below 31 that is not NaN [SCALE].");
  // Below 0 dyfwd2 maps every matrix to zero: there is nothing to rebuild.
  if (j < 0)
    call.fail("dyrec2:negativeScale",
              "dyrec2 requires a scale of 0 or more: below 0 dyfwd2 maps every matrix to zero [SCALE].");

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_LOWPASS));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* horDetail = call.realData(IN_HOR_DETAIL);
  const double* verDetail = call.realData(IN_VER_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N);
  runStep(
      call, [&] { reconstructExact2d(arrayOut, lowpass, horDetail, verDetail, j, M, N); }, "dyrec2:outOfMemory",
      "dyrec2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyrec2, "dyrec2", dyrec2Gateway)
