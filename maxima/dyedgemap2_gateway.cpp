// dyedgemap2: the compiled core of dyedges2.
//   [E, NOISE, THRESHOLDS] = dyedgemap2(X, MISSING, SCALES, GAINS, SETTINGS)

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "host/string_table.h"
#include "maxima/edges2d.h"

// Checks the five arguments of a MATLAB call, runs detectEdges2d on the image and hands back the
// edge map, the noise level and the two thresholds. The predicates in the unnamed namespace guard
// mexFunction, and their order matters: X fixes M and N, and the scales fix K and the top scale,
// which the checks of the gains and settings then use. Outputs are created only after every check
// has passed. The working vectors live inside the step given to runStep.
DY_STRING_TABLE("MATLAB R11 native")

namespace {
// The enumerators serve as positions in prhs, and the last one doubles as the required argument
// count, so a new input goes before INPUT_COUNT.
enum Input { IN_X, IN_MISSING, IN_SCALES, IN_GAINS, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_E, OUT_NOISE, OUT_THRESHOLDS, OUTPUT_COUNT };
constexpr int kSettingCount = 9;

bool isRealDouble(const mxArray* a) { return isFullDoubleMatrix(a) && !mxIsComplex(a) && sizesFitInt(a); }

bool allFinite(const mxArray* a) {
  const double* v = mxGetPr(a);
  // An empty array passes, since there is no element to fail.
  for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Scales: whole numbers 0 .. 30 in increasing order.
bool scalesValid(const mxArray* a) {
  // Empty is refused because mexFunction reads scales[K - 1].
  if (!isRealDouble(a) || mxGetNumberOfElements(a) == 0) return false;
  const double* s = mxGetPr(a);
  for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    if (!(s[i] >= 0.0 && s[i] <= 30.0) || s[i] != std::floor(s[i])) return false;
    // Strict order also refuses duplicates: [1 3 3] fails at i = 2.
    if (i > 0 && !(s[i] > s[i - 1])) return false;
  }
  return true;
}

// Thresholds, strength, radius and length not negative, radius at least 1,
// a positive angle tolerance, the noise level any finite number (negative:
// estimate it), the output index one of the scales.
bool settingsValid(const mxArray* a, std::size_t scaleCount) {
  if (!isRealDouble(a) || mxGetNumberOfElements(a) != kSettingCount || !allFinite(a)) return false;
  const double* v = mxGetPr(a);
  // v[4], the noise level, is left out because a negative value asks for an estimate.
  const bool notNegative = v[0] >= 0.0 && v[1] >= v[0] && v[2] >= 0.0 && v[3] >= 0.0 && v[7] >= 0.0;
  // The cap on the radius v[5] bounds the search in followCoarser: 64 gives at most 129 x 129
  // offsets per candidate. v[8] counts from zero, so with three scales it may be 0, 1 or 2.
  return notNegative && v[5] >= 1.0 && v[5] <= 64.0 && v[6] > 0.0 && v[8] >= 0.0 &&
         v[8] < static_cast<double>(scaleCount) && v[8] == std::floor(v[8]);
}
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  if (nlhs > OUTPUT_COUNT)
    mexErrMsgIdAndTxt("dyedgemap2:badOutputCount", "dyedgemap2 returns at most three outputs [E NOISE THRESHOLDS].");
  if (nrhs != INPUT_COUNT)
    mexErrMsgIdAndTxt("dyedgemap2:badInputCount",
                      "dyedgemap2 requires five input arguments [X MISSING SCALES GAINS SETTINGS].");
  const mxArray* x = prhs[IN_X];
  if (!isRealDouble(x) || !allFinite(x))
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires a finite real full double matrix [X].");
  const std::size_t M = mxGetM(x), N = mxGetN(x);
  const mxArray* missing = prhs[IN_MISSING];
  if (!isRealDouble(missing) || (mxGetNumberOfElements(missing) != 0 && (mxGetM(missing) != M || mxGetN(missing) != N)))
    mexErrMsgIdAndTxt("dyedgemap2:badInput", "dyedgemap2 requires [] or a real double matrix of X's size [MISSING].");
  if (!scalesValid(prhs[IN_SCALES]))
    mexErrMsgIdAndTxt("dyedgemap2:badScale", "dyedgemap2 requires increasing whole scales from 0 to 30 [SCALES].");
  const double* scales = mxGetPr(prhs[IN_SCALES]);
  const std::size_t K = mxGetNumberOfElements(prhs[IN_SCALES]);
  // The scales increase, so the last is the largest.
  const int top = static_cast<int>(scales[K - 1]);
  // For top = 3 both sides of X must be at least 16. An empty X also stops here, since the left
  // side is never below 2.
  if (2.0 * std::ldexp(1.0, top) > static_cast<double>(M < N ? M : N))
    mexErrMsgIdAndTxt("dyedgemap2:scaleTooLarge",
                      "dyedgemap2 requires at least 2*2^j rows and columns of X for its last scale j [SCALES].");
  const mxArray* gains = prhs[IN_GAINS];
  // Gains are indexed by the scale itself, not by its place in the list: scales [1 3] need four
  // gains, of which detectEdges2d reads gains[1] and gains[3].
  if (!isRealDouble(gains) || mxGetNumberOfElements(gains) < static_cast<std::size_t>(top) + 1 || !allFinite(gains))
    mexErrMsgIdAndTxt("dyedgemap2:badInput",
                      "dyedgemap2 requires a finite noise gain for every scale from 0 to the last [GAINS].");
  if (!settingsValid(prhs[IN_SETTINGS], K))
    mexErrMsgIdAndTxt("dyedgemap2:badInput",
                      "dyedgemap2 requires nine finite settings [LOW HIGH FOLLOW MINSTRENGTH NOISELEVEL RADIUS "
                      "ANGLETOLERANCE MINLENGTH OUTPUTINDEX] within their ranges [SETTINGS].");

  // Do the job.
  const int m = static_cast<int>(M), n = static_cast<int>(N);
  const std::size_t count = M * N;
  const double* v = mxGetPr(prhs[IN_SETTINGS]);
  // The values are matched to the EdgeSettings fields by position, so the order here, in the
  // struct and in settingsValid must change together.
  const EdgeSettings settings{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], static_cast<int>(v[8])};
  const double* missingValues = mxGetNumberOfElements(missing) == 0 ? nullptr : mxGetPr(missing);
  plhs[OUT_E] = mxCreateDoubleMatrix(M, N, mxREAL);
  double* E = mxGetPr(plhs[OUT_E]);
  double noise = 0.0, thresholds[2] = {0.0, 0.0};
  runStep(
      [&] {
        std::vector<int> scaleList(K);
        for (std::size_t i = 0; i < K; ++i) scaleList[i] = static_cast<int>(scales[i]);
        // These vectors belong to the lambda, so a std::bad_alloc leaving it has already released
        // them.
        std::vector<std::uint8_t> mask, edges(count);
        if (missingValues) {
          mask.resize(count);
          // Any nonzero value marks a pixel as missing, NaN included, because NaN != 0.0 is true.
          for (std::size_t p = 0; p < count; ++p) mask[p] = missingValues[p] != 0.0;
        }
        detectEdges2d(mxGetPr(x), missingValues ? mask.data() : nullptr, edges.data(), &noise, thresholds,
                      scaleList.data(), static_cast<int>(K), mxGetPr(gains), settings, m, n);
        for (std::size_t p = 0; p < count; ++p) E[p] = edges[p];
      },
      "dyedgemap2:outOfMemory", "dyedgemap2 could not obtain working memory.");
  // E is created even when nlhs is 0, whereas the other two outputs are created only on request.
  if (nlhs > OUT_NOISE) {
    plhs[OUT_NOISE] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(plhs[OUT_NOISE]) = noise;
  }
  if (nlhs > OUT_THRESHOLDS) {
    plhs[OUT_THRESHOLDS] = mxCreateDoubleMatrix(1, 2, mxREAL);
    mxGetPr(plhs[OUT_THRESHOLDS])[0] = thresholds[0];
    mxGetPr(plhs[OUT_THRESHOLDS])[1] = thresholds[1];
  }
}
