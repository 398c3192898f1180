// dyrec1: the exact inverse of one scale of a signal, taking the two outputs
// of dyfwd1 in the order in which it returns them.
//   ARRAY_OUT = dyrec1(LOWPASS, DETAIL, SCALE)

#include "exact/reconstruct_exact.h"
#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
constexpr int kPlanes = 2;
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  requireCounts(nlhs, OUTPUT_COUNT, "dyrec1 requires one output argument [ARRAY_OUT].", nrhs, INPUT_COUNT,
                "dyrec1 requires three input arguments [LOWPASS DETAIL SCALE]");
  if (!areFullDoubleMatrices(prhs, kPlanes))
    mexErrMsgIdAndTxt("dyrec1:badInput", "dyrec1 requires full double matrices of two dimensions [LOWPASS DETAIL].");
  const mxArray* lowpass = prhs[IN_LOWPASS];
  // The shapes dyfwd1 serves, so that its outputs always come back: only the
  // column count is used, so any number of rows passes (2^31-by-0 gives
  // 1-by-0).
  if (mxGetN(lowpass) > static_cast<std::size_t>(INT_MAX))
    mexErrMsgIdAndTxt("dyrec1:badInput", "dyrec1 requires fewer than 2^31 rows and columns [LOWPASS].");
  if (!planesOfOneSize(prhs, kPlanes))
    mexErrMsgIdAndTxt("dyrec1:badInput", "dyrec1 requires planes of the same size [LOWPASS DETAIL].");
  // The signal is the first N elements, as dyfwd1 reads it: columns without
  // rows hold none.
  if (mxGetM(lowpass) == 0 && mxGetN(lowpass) != 0)
    mexErrMsgIdAndTxt("dyrec1:badInput", "dyrec1 requires at least one row of data [LOWPASS DETAIL].");
  int j = 0;
  if (!scaleFromInput(prhs[IN_SCALE], &j))
    mexErrMsgIdAndTxt("dyrec1:badScale", "dyrec1 requires a real scalar below 31 that is not NaN [SCALE].");
  // Below 0 dyfwd1 maps every signal to zero: there is nothing to rebuild.
  if (j < 0)
    mexErrMsgIdAndTxt("dyrec1:negativeScale",
                      "dyrec1 requires a scale of 0 or more: below 0 dyfwd1 maps every signal to zero [SCALE].");

  // Do the job.
  const int N = static_cast<int>(mxGetN(lowpass));
  plhs[OUT_ARRAY] = mxCreateDoubleMatrix(1, N, mxREAL);
  runStep(
      [&] { reconstructExact1d(mxGetPr(plhs[OUT_ARRAY]), mxGetPr(prhs[IN_LOWPASS]), mxGetPr(prhs[IN_DETAIL]), j, N); },
      "dyrec1:outOfMemory", "dyrec1 could not obtain working memory.");
}
