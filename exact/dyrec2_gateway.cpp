// dyrec2: the exact inverse of one scale of a matrix, taking the planes in
// the order in which dyfwd2 returns them.
//   ARRAY_OUT = dyrec2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "exact/reconstruct_exact.h"
#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 3;
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  requireCounts(nlhs, OUTPUT_COUNT, "dyrec2 requires one output argument [ARRAY_OUT].", nrhs, INPUT_COUNT,
                "dyrec2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]");
  if (!areFullDoubleMatrices(prhs, kPlanes))
    mexErrMsgIdAndTxt("dyrec2:badInput",
                      "dyrec2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL].");
  const mxArray* lowpass = prhs[IN_LOWPASS];
  if (!sizesFitInt(lowpass))
    mexErrMsgIdAndTxt("dyrec2:badInput", "dyrec2 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (!planesOfOneSize(prhs, kPlanes))
    mexErrMsgIdAndTxt("dyrec2:badInput", "dyrec2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL].");
  int j = 0;
  if (!scaleFromInput(prhs[IN_SCALE], &j))
    mexErrMsgIdAndTxt("dyrec2:badScale", "dyrec2 requires a real scalar below 31 that is not NaN [SCALE].");
  // Below 0 dyfwd2 maps every matrix to zero: there is nothing to rebuild.
  if (j < 0)
    mexErrMsgIdAndTxt("dyrec2:negativeScale",
                      "dyrec2 requires a scale of 0 or more: below 0 dyfwd2 maps every matrix to zero [SCALE].");

  // Do the job.
  const int M = static_cast<int>(mxGetM(lowpass));
  const int N = static_cast<int>(mxGetN(lowpass));
  plhs[OUT_ARRAY] = mxCreateDoubleMatrix(M, N, mxREAL);
  double* arrayOut = mxGetPr(plhs[OUT_ARRAY]);
  runStep(
      [&] {
        reconstructExact2d(arrayOut, mxGetPr(prhs[IN_LOWPASS]), mxGetPr(prhs[IN_HOR_DETAIL]),
                           mxGetPr(prhs[IN_VER_DETAIL]), j, M, N);
      },
      "dyrec2:outOfMemory", "dyrec2 could not obtain working memory.");
}
