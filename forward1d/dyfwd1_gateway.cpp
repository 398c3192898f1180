// dyfwd1: one forward scale of a signal.
//   [LOWPASS, DETAIL] = dyfwd1(ARRAY_IN, SCALE)

#include "forward1d/decompose1d.h"
#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"

DY_STRING_TABLE("MATLAB 5.2 native")

namespace {
enum Input { IN_ARRAY, IN_SCALE, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL, OUTPUT_COUNT };
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  requireCounts(nlhs, OUTPUT_COUNT, "program requires two output arguments [LOWPASS DETAIL].", nrhs, INPUT_COUNT,
                "program requires two input arguments [ARRAY_IN SCALE]");
  const mxArray* arrayIn = prhs[IN_ARRAY];
  if (!isFullDoubleMatrix(arrayIn))
    mexErrMsgIdAndTxt("dyfwd1:badInput", "program requires a full double matrix of two dimensions [ARRAY_IN].");
  if (mxGetN(arrayIn) > static_cast<std::size_t>(INT_MAX))  // the row count is never used
    mexErrMsgIdAndTxt("dyfwd1:badInput", "program requires fewer than 2^31 columns [ARRAY_IN].");
  if (mxGetM(arrayIn) == 0 && mxGetN(arrayIn) != 0)
    mexErrMsgIdAndTxt("dyfwd1:badInput", "program requires at least one row of data [ARRAY_IN].");
  int j = 0;
  if (!scaleFromInput(prhs[IN_SCALE], &j))
    mexErrMsgIdAndTxt("dyfwd1:badScale", "program requires a real scalar below 31 that is not NaN [SCALE].");

  // Do the job: the signal is the first N elements of ARRAY_IN.
  const int N = static_cast<int>(mxGetN(arrayIn));
  plhs[OUT_LOWPASS] = mxCreateDoubleMatrix(1, N, mxREAL);
  plhs[OUT_DETAIL] = mxCreateDoubleMatrix(1, N, mxREAL);
  runStep([&] { decompose1d(mxGetPr(arrayIn), mxGetPr(plhs[OUT_LOWPASS]), mxGetPr(plhs[OUT_DETAIL]), j, N); },
          "dyfwd1:outOfMemory", "program could not obtain working memory.");
}
