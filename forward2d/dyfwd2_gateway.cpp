// dyfwd2: one forward scale of a matrix.
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfwd2(ARRAY_IN, SCALE)

#include "forward2d/decompose2d.h"
#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"

// Serves a MATLAB call: the arguments are checked, three real M x N matrices are created, and the
// forward step fills them through raw pointers while reading the input in place.
DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUTPUT_COUNT };
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  requireCounts(nlhs, OUTPUT_COUNT, "dyfwd2 requires three output arguments [LOWPASS HOR_DETAIL VER_DETAIL].", nrhs,
                INPUT_COUNT, "dyfwd2 requires two input arguments [ARRAY_IN SCALE]");
  const mxArray* arrayIn = prhs[IN_ARRAY];
  if (!isFullDoubleMatrix(arrayIn))
    mexErrMsgIdAndTxt("dyfwd2:badInput", "dyfwd2 requires a full double matrix of two dimensions [ARRAY_IN].");
  // Must come before the casts to int below: 2^31 rows, for example, exceed the largest 32-bit
  // int, 2^31 - 1.
  if (!sizesFitInt(arrayIn))
    mexErrMsgIdAndTxt("dyfwd2:badInput", "dyfwd2 requires fewer than 2^31 rows and columns [ARRAY_IN].");
  int j = 0;
  if (!scaleFromInput(prhs[IN_SCALE], &j))
    mexErrMsgIdAndTxt("dyfwd2:badScale", "dyfwd2 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int M = static_cast<int>(mxGetM(arrayIn));
  const int N = static_cast<int>(mxGetN(arrayIn));
  double* planes[OUTPUT_COUNT];
  // One slot number indexes both arrays, so planes[OUT_HOR_DETAIL] is the data of plhs[1]. With M
  // or N zero the matrices are empty and decompose2d returns at once.
  for (int slot = 0; slot < OUTPUT_COUNT; ++slot) {
    plhs[slot] = mxCreateDoubleMatrix(M, N, mxREAL);
    planes[slot] = mxGetPr(plhs[slot]);
  }
  // decompose2d can throw std::bad_alloc, so it runs inside runStep, which takes the error to
  // report.
  runStep(
      [&] {
        decompose2d(mxGetPr(arrayIn), planes[OUT_LOWPASS], planes[OUT_HOR_DETAIL], planes[OUT_VER_DETAIL], j, M, N);
      },
      "dyfwd2:outOfMemory", "dyfwd2 could not obtain working memory.");
}
