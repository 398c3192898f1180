// dyedgemap2: the compiled core of dyedges2.
//   [E, NOISE, THRESHOLDS] = dyedgemap2(X, MISSING, SCALES, GAINS, SETTINGS)

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/scale.h"
#include "core/scheme.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"
#include "maxima/edges2d.h"

// Checks the five inputs, hands them to detectEdges2d as plain arrays and copies the results into
// host outputs. The checks run in a fixed order because later ones use what earlier ones
// establish: the last scale sets how large X and how long GAINS must be, and the number of scales
// bounds the output index in SETTINGS. The detection runs inside runStep, and its noise level and
// thresholds wait in locals until the optional outputs are created.
DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum Input { IN_X, IN_MISSING, IN_SCALES, IN_GAINS, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_E, OUT_NOISE, OUT_THRESHOLDS, OUTPUT_COUNT };
constexpr int kSettingCount = 9;

// The size test is what lets the gateway narrow rows and columns to int later.
bool isRealDouble(const HostCall& call, int a) {
  return isFullDoubleMatrix(call, a) && !call.isComplex(a) && sizesFitInt(call, a);
}

// An empty array passes. Call it only after isRealDouble, since the elements are read as real
// doubles.
bool allFinite(HostCall& call, int a) {
  const double* v = call.realData(a);
  for (std::size_t i = 0; i < call.elementCount(a); ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Scales: whole numbers 0 ... kMaxScale in increasing order.
bool scalesValid(HostCall& call, int a) {
  // Empty is refused here, so the gateway may read scales[K - 1].
  if (!isRealDouble(call, a) || call.elementCount(a) == 0) return false;
  const double* s = call.realData(a);
  for (std::size_t i = 0; i < call.elementCount(a); ++i) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(s[i] >= 0.0 && s[i] <= kMaxScale) || s[i] != std::floor(s[i])) return false;
    // Strictly increasing: [0 1 1] fails at i = 2.
    if (i > 0 && !(s[i] > s[i - 1])) return false;
  }
  return true;
}

// Thresholds, strength, radius and length not negative, radius at least 1,
// a positive angle tolerance, the noise level any finite number (negative:
// estimate it), the output index one of the scales.
bool settingsValid(HostCall& call, int a, std::size_t scaleCount) {
  // The count is tested before any v[i] is read.
  if (!isRealDouble(call, a) || call.elementCount(a) != kSettingCount || !allFinite(call, a)) return false;
  const double* v = call.realData(a);
  // The second threshold may equal the first but not lie below it, which also keeps it from being
  // negative.
  const bool notNegative = v[0] >= 0.0 && v[1] >= v[0] && v[2] >= 0.0 && v[3] >= 0.0 && v[7] >= 0.0;
  // The output index counts from zero: with three scales 0, 1 and 2 pass and 3 does not.
  return notNegative && v[5] >= 1.0 && v[5] <= 64.0 && v[6] > 0.0 && v[8] >= 0.0 &&
         v[8] < static_cast<double>(scaleCount) && v[8] == std::floor(v[8]);
}

void dyedgemap2Gateway(HostCall& call) {
  // Check the arguments.
  const int nlhs = call.outputCount();
  if (nlhs > OUTPUT_COUNT)
    call.fail("dyedgemap2:badOutputCount", "dyedgemap2 returns at most three outputs [E NOISE THRESHOLDS].");
  if (call.inputCount() != INPUT_COUNT)
    call.fail("dyedgemap2:badInputCount",
              "dyedgemap2 requires five input arguments [X MISSING SCALES GAINS SETTINGS].");
  const int x = IN_X;
  if (!isRealDouble(call, x) || !allFinite(call, x))
    call.fail("dyedgemap2:badInput", "dyedgemap2 requires a finite real full double matrix [X].");
  const std::size_t M = call.rows(x), N = call.columns(x);
  const int missing = IN_MISSING;
  if (!isRealDouble(call, missing) ||
      (call.elementCount(missing) != 0 && (call.rows(missing) != M || call.columns(missing) != N)))
    call.fail("dyedgemap2:badInput", "dyedgemap2 requires [] or a real double matrix of X's size [MISSING].");
  if (!scalesValid(call, IN_SCALES))
    call.fail("dyedgemap2:badScale", "dyedgemap2 requires increasing whole scales from 0 to 30 [SCALES].");
  const double* scales = call.realData(IN_SCALES);
  const std::size_t K = call.elementCount(IN_SCALES);
  // The scales increase, so the last is the largest.
  const int top = static_cast<int>(scales[K - 1]);
  // The forward step at the last scale reaches no further than the image is wide.
  if (static_cast<double>(stepReach(kForward2d, top)) > static_cast<double>(M < N ? M : N))
    call.fail("dyedgemap2:scaleTooLarge",
              "dyedgemap2 requires at least 2*2^j rows and columns of X for its last scale j [SCALES].");
  // Gains are looked up by scale, not by position in SCALES: scales [0 2 4] need at least five
  // gains. A longer array passes.
  const int gains = IN_GAINS;
  if (!isRealDouble(call, gains) || call.elementCount(gains) < static_cast<std::size_t>(top) + 1 ||
      !allFinite(call, gains))
    call.fail("dyedgemap2:badInput",
              "dyedgemap2 requires a finite noise gain for every scale from 0 to the last [GAINS].");
  if (!settingsValid(call, IN_SETTINGS, K))
    call.fail("dyedgemap2:badInput",
              "dyedgemap2 requires nine finite settings [LOW HIGH FOLLOW MINSTRENGTH NOISELEVEL RADIUS "
              "ANGLETOLERANCE MINLENGTH OUTPUTINDEX] within their ranges [SETTINGS].");

  // Do the job.
  const int m = static_cast<int>(M), n = static_cast<int>(N);
  // Multiplied as std::size_t, since the product can exceed int where each side fits: 50000 by
  // 50000 is 2.5e9.
  const std::size_t count = M * N;
  const double* v = call.realData(IN_SETTINGS);
  // Filled by position, so the order of SETTINGS must match the fields of EdgeSettings.
  const EdgeSettings settings{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], static_cast<int>(v[8])};
  const double* missingValues = call.elementCount(missing) == 0 ? nullptr : call.realData(missing);
  const double* xValues = call.realData(x);
  const double* gainValues = call.realData(gains);
  double* E = call.createOutput(OUT_E, M, N);
  double noise = 0.0, thresholds[2] = {0.0, 0.0};
  runStep(
      call,
      [&] {
        // The working vectors are allocated inside the step, so that a failed allocation happens
        // under runStep, which holds the out-of-memory message.
        std::vector<int> scaleList(K);
        for (std::size_t i = 0; i < K; ++i) scaleList[i] = static_cast<int>(scales[i]);
        std::vector<std::uint8_t> mask, edges(count);
        if (missingValues) {
          mask.resize(count);
          // Any nonzero value marks the element, NaN included, as MISSING is not checked for
          // finite values.
          for (std::size_t p = 0; p < count; ++p) mask[p] = missingValues[p] != 0.0;
        }
        detectEdges2d(xValues, missingValues ? mask.data() : nullptr, edges.data(), &noise, thresholds,
                      scaleList.data(), static_cast<int>(K), gainValues, settings, m, n);
        for (std::size_t p = 0; p < count; ++p) E[p] = edges[p];
      },
      "dyedgemap2:outOfMemory", "dyedgemap2 could not obtain working memory.");
  // Created only when the caller asks for a second output; E is created even when none is
  // requested.
  if (nlhs > OUT_NOISE) *call.createOutput(OUT_NOISE, 1, 1) = noise;
  if (nlhs > OUT_THRESHOLDS) {
    double* out = call.createOutput(OUT_THRESHOLDS, 1, 2);
    out[0] = thresholds[0];
    out[1] = thresholds[1];
  }
}
}  // namespace

DY_HOST_ENTRY(dyedgemap2, "dyedgemap2", dyedgemap2Gateway)
