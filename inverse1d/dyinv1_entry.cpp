// dyinv1: one inverse scale of a signal, taking the two outputs of dyfwd1 in
// the order in which it returns them.
//   ARRAY_OUT = dyinv1(LOWPASS, DETAIL, SCALE)

#include <new>

#include "host/call_checks.h"
#include "host/host_entry.h"
#include "inverse1d/reconstruct1d.h"

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 2;

void dyinv1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() != OUTPUT_COUNT) call.fail("dyinv1 requires one output argument [ARRAY_OUT].");
  if (call.inputCount() != INPUT_COUNT) call.fail("dyinv1 requires three input arguments [LOWPASS DETAIL SCALE]");
  for (int plane = 0; plane < kPlanes; ++plane)
    if (!isFullDoubleMatrix(call, plane))
      call.fail("dyinv1:badInput", "dyinv1 requires full double matrices of two dimensions [LOWPASS DETAIL].");
  if (!sizesFitInt(call, IN_LOWPASS))
    call.fail("dyinv1:badInput", "dyinv1 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (call.rows(IN_DETAIL) != call.rows(IN_LOWPASS) || call.columns(IN_DETAIL) != call.columns(IN_LOWPASS))
    call.fail("dyinv1:badInput", "dyinv1 requires planes of the same size [LOWPASS DETAIL].");
  // The signal is the first N elements, as dyfwd1 reads it: columns without
  // rows hold none.
  if (call.rows(IN_LOWPASS) == 0 && call.columns(IN_LOWPASS) != 0)
    call.fail("dyinv1:badInput", "dyinv1 requires at least one row of data [LOWPASS DETAIL].");
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j))
    call.fail("dyinv1:badScale", "dyinv1 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  bool outOfMemory = false;
  try {
    reconstruct1d(arrayOut, lowpass, detail, j, N);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;  // the step's buffers are released by now
  }
  if (outOfMemory) call.fail("dyinv1:outOfMemory", "dyinv1 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyinv1, "dyinv1", dyinv1Gateway)
