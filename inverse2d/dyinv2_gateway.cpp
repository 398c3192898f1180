// dyinv2: one inverse scale of a matrix, taking the planes in the order in
// which dyfwd2 returns them.
//   ARRAY_OUT = dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"
#include "inverse2d/reconstruct2d.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 3;
}  // namespace

// mexErrMsgIdAndTxt does not return, so a failed check ends the call before plhs is written, and
// later checks may rely on earlier ones.
extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  requireCounts(nlhs, OUTPUT_COUNT, "dyinv2 requires one  output argument [ARRAY_OUT].", nrhs, INPUT_COUNT,
                "dyinv2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]");
  if (!areFullDoubleMatrices(prhs, kPlanes))
    mexErrMsgIdAndTxt("dyinv2:badInput",
                      "dyinv2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL].");
  const mxArray* lowpass = prhs[IN_LOWPASS];
  // Checking LOWPASS is enough, since planesOfOneSize then ties the detail planes to the same M
  // and N.
  if (!sizesFitInt(lowpass))
    mexErrMsgIdAndTxt("dyinv2:badInput", "dyinv2 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (!planesOfOneSize(prhs, kPlanes))
    mexErrMsgIdAndTxt("dyinv2:badInput", "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL].");
  int j = 0;
  if (!scaleFromInput(prhs[IN_SCALE], &j))
    mexErrMsgIdAndTxt("dyinv2:badScale", "dyinv2 requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job.
  const int M = static_cast<int>(mxGetM(lowpass));
  const int N = static_cast<int>(mxGetN(lowpass));
  // The step writes straight into this matrix. With no rows or no columns, say 0-by-5,
  // reconstruct2d returns at once and the empty matrix is the result.
  plhs[OUT_ARRAY] = mxCreateDoubleMatrix(M, N, mxREAL);
  double* arrayOut = mxGetPr(plhs[OUT_ARRAY]);
  runStep(
      [&] {
        // The detail planes are not interchangeable: HOR_DETAIL takes filterK7 along the rows and
        // filterL7 along the columns, VER_DETAIL the reverse. The vectors allocated inside can
        // throw std::bad_alloc, hence the message passed along.
        reconstruct2d(arrayOut, mxGetPr(lowpass), mxGetPr(prhs[IN_HOR_DETAIL]), mxGetPr(prhs[IN_VER_DETAIL]), j, M, N);
      },
      "dyinv2:outOfMemory", "dyinv2 could not obtain working memory.");
}
