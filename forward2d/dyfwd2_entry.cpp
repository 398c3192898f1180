// dyfwd2: one forward scale of a matrix.
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfwd2(ARRAY_IN, SCALE)

#include <new>

#include "forward2d/decompose2d.h"
#include "host/call_checks.h"
#include "host/host_entry.h"

namespace {
// Checks one call's arguments, then creates the three M x N outputs and passes their pointers to
// the forward step. The order matters: argument counts are checked before an argument is
// inspected, and sizes before they are narrowed to int.
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
// The values are output positions, so their order must stay [LOWPASS, HOR_DETAIL, VER_DETAIL];
// OUTPUT_COUNT, last, comes out as 3 and sizes planes.
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUTPUT_COUNT };

void dyfwd2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() != OUTPUT_COUNT)
    call.fail("dyfwd2 requires three output arguments [LOWPASS HOR_DETAIL VER_DETAIL].");
  if (call.inputCount() != INPUT_COUNT) call.fail("dyfwd2 requires two input arguments [ARRAY_IN SCALE]");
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
  bool outOfMemory = false;
  try {
    decompose2dColumnMajor(arrayIn, planes[OUT_LOWPASS], planes[OUT_HOR_DETAIL], planes[OUT_VER_DETAIL], j, M, N);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;  // the step's buffers are released by now
  }
  // Calling fail here, and not in the handler, lets the caught exception be destroyed first.
  if (outOfMemory) call.fail("dyfwd2:outOfMemory", "dyfwd2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyfwd2, "dyfwd2", dyfwd2Gateway)
