// dyedgemap2: the compiled core of dyedges2.
//   [E, NOISE, THRESHOLDS] = dyedgemap2(X, MISSING, SCALES, GAINS, SETTINGS)

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"
#include "maxima/edges2d.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_X, IN_MISSING, IN_SCALES, IN_GAINS, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_E, OUT_NOISE, OUT_THRESHOLDS, OUTPUT_COUNT };
constexpr int kSettingCount = 9;

bool isRealDouble(const mxArray* a) { return isFullDoubleMatrix(a) && !mxIsComplex(a) && sizesFitInt(a); }

// Scales: whole numbers 0 .. 30 in increasing order.
bool scalesValid(const mxArray* a) {
  if (!isRealDouble(a) || mxGetNumberOfElements(a) == 0) return false;
  const double* s = mxGetPr(a);
  for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
    if (!(s[i] >= 0.0 && s[i] <= 30.0) || s[i] != std::floor(s[i])) return false;
    if (i > 0 && !(s[i] > s[i - 1])) return false;
  }
  return true;
}

// The job, with every buffer released on return: false when memory ran out.
bool runDetector(const mxArray* const* in, double* E, double* noise, double* thresholds) {
  try {
    const int M = static_cast<int>(mxGetM(in[IN_X]));
    const int N = static_cast<int>(mxGetN(in[IN_X]));
    const std::size_t count = static_cast<std::size_t>(M) * N;
    const double* s = mxGetPr(in[IN_SCALES]);
    std::vector<int> scales(mxGetNumberOfElements(in[IN_SCALES]));
    for (std::size_t i = 0; i < scales.size(); ++i) scales[i] = static_cast<int>(s[i]);
    std::vector<std::uint8_t> missing;
    if (mxGetNumberOfElements(in[IN_MISSING]) == count && count > 0) {
      const double* m = mxGetPr(in[IN_MISSING]);
      missing.resize(count);
      for (std::size_t p = 0; p < count; ++p) missing[p] = m[p] != 0.0;
    }
    const double* v = mxGetPr(in[IN_SETTINGS]);
    EdgeSettings settings{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], static_cast<int>(v[8])};
    std::vector<std::uint8_t> edges(count);
    detectEdges2d(mxGetPr(in[IN_X]), missing.empty() ? nullptr : missing.data(), edges.data(), noise, thresholds,
                  scales.data(), static_cast<int>(scales.size()), mxGetPr(in[IN_GAINS]), settings, M, N);
    for (std::size_t p = 0; p < count; ++p) E[p] = edges[p];
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  if (nlhs > OUTPUT_COUNT)
    mexErrMsgIdAndTxt("dyedgemap2:badOutput", "dyedgemap2 returns at most three outputs [E NOISE THRESHOLDS].");
  if (nrhs != INPUT_COUNT)
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires five inputs [X MISSING SCALES GAINS SETTINGS].");
  const mxArray* x = prhs[IN_X];
  if (!isRealDouble(x)) mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires a real double matrix [X].");
  const std::size_t M = mxGetM(x), N = mxGetN(x);
  const mxArray* missing = prhs[IN_MISSING];
  if (!isRealDouble(missing) || (mxGetNumberOfElements(missing) != 0 && (mxGetM(missing) != M || mxGetN(missing) != N)))
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires an empty matrix or one of X's size [MISSING].");
  if (!scalesValid(prhs[IN_SCALES]))
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires increasing whole scales from 0 to 30 [SCALES].");
  const double* scales = mxGetPr(prhs[IN_SCALES]);
  const std::size_t K = mxGetNumberOfElements(prhs[IN_SCALES]);
  const int top = static_cast<int>(scales[K - 1]);
  if (2.0 * std::ldexp(1.0, top) > static_cast<double>(M < N ? M : N))
    mexErrMsgIdAndTxt("dyedgemap2:badInput",
                      "dyedgemap2 requires at least 2*2^j rows and columns for scale j [SCALES].");
  if (!isRealDouble(prhs[IN_GAINS]) || mxGetNumberOfElements(prhs[IN_GAINS]) < static_cast<std::size_t>(top) + 1)
    mexErrMsgIdAndTxt("dyedgemap2:badInput",
                      "dyedgemap2 requires a noise gain for every scale up to the last [GAINS].");
  const mxArray* settings = prhs[IN_SETTINGS];
  if (!isRealDouble(settings) || mxGetNumberOfElements(settings) != kSettingCount)
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires nine settings [SETTINGS].");
  const double outputIndex = mxGetPr(settings)[8];
  if (!(outputIndex >= 0.0 && outputIndex < static_cast<double>(K)) || outputIndex != std::floor(outputIndex))
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires an output index among the scales [SETTINGS].");

  // Do the job.
  plhs[OUT_E] = mxCreateDoubleMatrix(M, N, mxREAL);
  mxArray* noise = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxArray* thresholds = mxCreateDoubleMatrix(1, 2, mxREAL);
  if (nlhs > OUT_NOISE) plhs[OUT_NOISE] = noise;
  if (nlhs > OUT_THRESHOLDS) plhs[OUT_THRESHOLDS] = thresholds;
  if (!runDetector(prhs, mxGetPr(plhs[OUT_E]), mxGetPr(noise), mxGetPr(thresholds)))
    mexErrMsgIdAndTxt("dyedgemap2:outOfMemory", "dyedgemap2 could not obtain working memory.");
}
