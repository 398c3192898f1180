// dyinv2: one inverse scale of a matrix, taking the planes in the order in
// which dyfwd2 returns them.
//   ARRAY_OUT = dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include <new>

#include "host/call_checks.h"
#include "host/host_entry.h"
#include "inverse2d/reconstruct2d.h"

namespace {
// The planes come first, so their values 0 to 2 also serve as plane numbers in the loops below,
// and INPUT_COUNT comes out as 4.
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 3;

// No fail() returns, so each check may rely on the ones before it, and the output is created only
// once all have passed.
void dyinv2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() != OUTPUT_COUNT) call.fail("dyinv2 requires one  output argument [ARRAY_OUT].");
  if (call.inputCount() != INPUT_COUNT)
    call.fail("dyinv2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]");
  for (int plane = 0; plane < kPlanes; ++plane)
    if (!isFullDoubleMatrix(call, plane))
      call.fail("dyinv2:badInput",
                "dyinv2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL].");
  // LOWPASS alone is tested here: the loop below holds both detail planes to its size, so the
  // casts of M and N to int cover all three.
  if (!sizesFitInt(call, IN_LOWPASS))
    call.fail("dyinv2:badInput", "dyinv2 requires fewer than 2^31 rows and columns [LOWPASS].");
  for (int plane = IN_HOR_DETAIL; plane <= IN_VER_DETAIL; ++plane)
    if (call.rows(plane) != call.rows(IN_LOWPASS) || call.columns(plane) != call.columns(IN_LOWPASS))
      call.fail("dyinv2:badInput", "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL].");
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j))
    call.fail("dyinv2:badScale", "dyinv2 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_LOWPASS));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* planes[kPlanes];
  for (int plane = 0; plane < kPlanes; ++plane) planes[plane] = call.realData(plane);
  double* arrayOut = call.createOutput(OUT_ARRAY, M, N);
  // The flag carries the failure out of the handler, because fail() does not return: called inside
  // the catch block, it could leave before the exception object is destroyed.
  bool outOfMemory = false;
  try {
    reconstruct2dColumnMajor(arrayOut, planes[IN_LOWPASS], planes[IN_HOR_DETAIL], planes[IN_VER_DETAIL], j, M, N);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;  // the step's buffers are released by now
  }
  if (outOfMemory) call.fail("dyinv2:outOfMemory", "dyinv2 could not obtain working memory.");
}
}  // namespace

// Expands to mexFunction or to a DEFUN_DLD function, depending on DY_HOST_OCTAVE.
DY_HOST_ENTRY(dyinv2, "dyinv2", dyinv2Gateway)
