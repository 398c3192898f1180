// SPDX-License-Identifier: BSD-3-Clause
// dyedgemap2: the compiled core of dyedges2.
//   [E, NOISE, THRESHOLDS, MODULUS, ANGLE, MAXIMA, ALPHA] =
//       dyedgemap2(X, MISSING, SCALES, GAINS, SETTINGS), SETTINGS a struct of the named settings;
//   from the fourth output on, the planes of dyedges2's struct S.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/scale.h"
#include "core/scheme.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"
#include "edges/edges2d.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_X, IN_MISSING, IN_SCALES, IN_GAINS, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_E, OUT_NOISE, OUT_THRESHOLDS, OUT_MODULUS, OUT_ANGLE, OUT_MAXIMA, OUT_ALPHA, OUTPUT_COUNT };

bool isRealDouble(const HostCall& call, int a) {
  return isFullDoubleMatrix(call, a) && !call.isComplex(a) && sizesFitInt(call, a);
}

bool allFinite(const double* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

bool allFinite(HostCall& call, int a) { return allFinite(call.realData(a), call.elementCount(a)); }

// Scales: whole numbers 0 ... kMaxScale in increasing order.
bool scalesValid(HostCall& call, int a) {
  if (!isRealDouble(call, a) || call.elementCount(a) == 0) return false;
  const double* s = call.realData(a);
  for (std::size_t i = 0; i < call.elementCount(a); ++i) {
    if (!(s[i] >= 0.0 && s[i] <= kMaxScale) || s[i] != std::floor(s[i])) return false;
    if (i > 0 && !(s[i] > s[i - 1])) return false;
  }
  return true;
}

// The settings by name, the options of dyedges2 of the same names, each
// with the refusal of a value it does not take (every message a literal).
enum Setting {
  SET_THRESHOLD,
  SET_FOLLOW_THRESHOLD,
  SET_MIN_STRENGTH,
  SET_NOISE_LEVEL,
  SET_RADIUS,
  SET_ANGLE_TOLERANCE,
  SET_MIN_LENGTH,
  SET_OUTPUT_SCALE,
  SETTING_COUNT
};
struct SettingRule {
  const char* name;
  const char* refusal;
};
constexpr SettingRule kSettings[SETTING_COUNT] = {
    {"Threshold", "dyedgemap2 requires two finite numbers [LOW HIGH], 0 <= LOW <= HIGH [SETTINGS.Threshold]."},
    {"FollowThreshold", "dyedgemap2 requires a finite real number >= 0 [SETTINGS.FollowThreshold]."},
    {"MinStrength", "dyedgemap2 requires a finite real number >= 0 [SETTINGS.MinStrength]."},
    {"NoiseLevel", "dyedgemap2 requires [] to estimate it, or a finite real number >= 0 [SETTINGS.NoiseLevel]."},
    {"Radius", "dyedgemap2 requires a finite real number from 1 to 64 [SETTINGS.Radius]."},
    {"AngleTolerance", "dyedgemap2 requires a finite real number > 0 (radians) [SETTINGS.AngleTolerance]."},
    {"MinLength", "dyedgemap2 requires a finite real number >= 0 [SETTINGS.MinLength]."},
    {"OutputScale", "dyedgemap2 requires one of SCALES [SETTINGS.OutputScale]."},
};

// The optional setting, 0 (no test against the coarser scale) when it is
// not given.
constexpr SettingRule kCoarserRatio = {"CoarserRatio",
                                       "dyedgemap2 requires a finite real number >= 0 [SETTINGS.CoarserRatio]."};

// Whether the n values v hold what setting `which` requires; scales (K of
// them) for the output scale.
bool settingValid(int which, const double* v, std::size_t n, const double* scales, std::size_t K) {
  if (!allFinite(v, n)) return false;
  switch (which) {
    case SET_THRESHOLD:
      return n == 2 && v[0] >= 0.0 && v[1] >= v[0];
    case SET_NOISE_LEVEL:
      return n == 0 || (n == 1 && v[0] >= 0.0);
    case SET_RADIUS:
      return n == 1 && v[0] >= 1.0 && v[0] <= 64.0;
    case SET_ANGLE_TOLERANCE:
      return n == 1 && v[0] > 0.0;
    case SET_OUTPUT_SCALE:
      return n == 1 && std::find(scales, scales + K, v[0]) != scales + K;
    default:
      return n == 1 && v[0] >= 0.0;
  }
}

// The edge settings from the struct SETTINGS, or the call ends naming the
// setting at fault (a missing one, or one out of its range) or, for a field
// of another name, the settings there are.
EdgeSettings readSettings(HostCall& call, int a, const double* scales, std::size_t K) {
  if (!call.isStruct(a) || call.elementCount(a) != 1)
    call.fail("dyedgemap2:badInput",
              "dyedgemap2 requires a 1-by-1 struct of the settings Threshold, FollowThreshold, MinStrength, "
              "NoiseLevel, Radius, AngleTolerance, MinLength and OutputScale (CoarserRatio optional) [SETTINGS].");
  for (std::size_t f = 0; f < call.fieldCount(a); ++f) {
    const char* name = call.fieldName(a, f);
    bool known = false;
    for (const SettingRule& rule : kSettings) known = known || std::strcmp(rule.name, name) == 0;
    known = known || std::strcmp(kCoarserRatio.name, name) == 0;
    if (!known)
      call.fail("dyedgemap2:badInput",
                "dyedgemap2 takes no settings but Threshold, FollowThreshold, MinStrength, NoiseLevel, Radius, "
                "AngleTolerance, MinLength, OutputScale and CoarserRatio [SETTINGS].");
  }
  const double* value[SETTING_COUNT];
  std::size_t count[SETTING_COUNT];
  for (int which = 0; which < SETTING_COUNT; ++which) {
    value[which] = call.doubleField(a, kSettings[which].name, &count[which]);
    if (!value[which] || !settingValid(which, value[which], count[which], scales, K))
      call.fail("dyedgemap2:badInput", kSettings[which].refusal);
  }
  EdgeSettings settings{};
  settings.lowThreshold = value[SET_THRESHOLD][0];
  settings.highThreshold = value[SET_THRESHOLD][1];
  settings.followThreshold = value[SET_FOLLOW_THRESHOLD][0];
  settings.minStrength = value[SET_MIN_STRENGTH][0];
  settings.noiseLevel = count[SET_NOISE_LEVEL] == 0 ? -1.0 : value[SET_NOISE_LEVEL][0];
  settings.radius = value[SET_RADIUS][0];
  settings.angleTolerance = value[SET_ANGLE_TOLERANCE][0];
  settings.minLength = value[SET_MIN_LENGTH][0];
  settings.outputIndex = static_cast<int>(std::find(scales, scales + K, value[SET_OUTPUT_SCALE][0]) - scales);
  bool given = false;
  for (std::size_t f = 0; f < call.fieldCount(a); ++f)
    given = given || std::strcmp(kCoarserRatio.name, call.fieldName(a, f)) == 0;
  if (given) {
    std::size_t n = 0;
    const double* v = call.doubleField(a, kCoarserRatio.name, &n);
    if (!v || n != 1 || !allFinite(v, n) || !(v[0] >= 0.0)) call.fail("dyedgemap2:badInput", kCoarserRatio.refusal);
    settings.coarserRatio = v[0];
  }
  return settings;
}

void dyedgemap2Gateway(HostCall& call) {
  // Check the arguments.
  const int nlhs = call.outputCount();
  if (nlhs > OUTPUT_COUNT)
    call.fail("dyedgemap2:badOutputCount",
              "dyedgemap2 returns at most seven outputs [E NOISE THRESHOLDS MODULUS ANGLE MAXIMA ALPHA].");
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
  const int top = static_cast<int>(scales[K - 1]);
  // The forward step at the last scale reaches no further than the image is wide.
  if (static_cast<double>(stepReach(kForward2d, top)) > static_cast<double>(M < N ? M : N))
    call.fail("dyedgemap2:scaleTooLarge",
              "dyedgemap2 requires at least 2*2^j rows and columns of X for its last scale j [SCALES].");
  const int gains = IN_GAINS;
  if (!isRealDouble(call, gains) || call.elementCount(gains) < static_cast<std::size_t>(top) + 1 ||
      !allFinite(call, gains))
    call.fail("dyedgemap2:badInput",
              "dyedgemap2 requires a finite noise gain for every scale from 0 to the last [GAINS].");
  const EdgeSettings settings = readSettings(call, IN_SETTINGS, scales, K);

  // Do the job.
  const int m = static_cast<int>(M), n = static_cast<int>(N);
  const std::size_t count = M * N;
  const double* missingValues = call.elementCount(missing) == 0 ? nullptr : call.realData(missing);
  const double* xValues = call.realData(x);
  const double* gainValues = call.realData(gains);
  double* E = call.createOutput(OUT_E, M, N);
  double noise = 0.0, thresholds[2] = {0.0, 0.0};
  // The planes of S when any is asked for (all are made: the exponents read
  // every modulus page); those not asked for in scratch of their own.
  const bool wantStructure = nlhs > OUT_MODULUS;
  double* planeOut[OUTPUT_COUNT] = {};
  for (int o = OUT_MODULUS; o < nlhs; ++o) planeOut[o] = call.createOutput(o, M, N, o == OUT_ALPHA ? 1 : K);
  runStep(
      call,
      [&] {
        std::vector<double> spare[OUTPUT_COUNT];
        EdgeStructure structure{};
        if (wantStructure) {
          for (int o = OUT_MODULUS; o < OUTPUT_COUNT; ++o) {
            if (planeOut[o]) continue;
            spare[o].resize(count * (o == OUT_ALPHA ? 1 : K));
            planeOut[o] = spare[o].data();
          }
          structure = EdgeStructure{planeOut[OUT_MODULUS], planeOut[OUT_ANGLE], planeOut[OUT_MAXIMA],
                                    planeOut[OUT_ALPHA]};
        }
        std::vector<int> scaleList(K);
        for (std::size_t i = 0; i < K; ++i) scaleList[i] = static_cast<int>(scales[i]);
        std::vector<std::uint8_t> mask, edges(count);
        if (missingValues) {
          mask.resize(count);
          for (std::size_t p = 0; p < count; ++p) mask[p] = missingValues[p] != 0.0;
        }
        detectEdges2d(xValues, missingValues ? mask.data() : nullptr, edges.data(), &noise, thresholds,
                      scaleList.data(), static_cast<int>(K), gainValues, settings, m, n,
                      wantStructure ? &structure : nullptr);
        for (std::size_t p = 0; p < count; ++p) E[p] = edges[p];
      },
      "dyedgemap2:outOfMemory", "dyedgemap2 could not obtain working memory.");
  if (nlhs > OUT_NOISE) *call.createOutput(OUT_NOISE, 1, 1) = noise;
  if (nlhs > OUT_THRESHOLDS) {
    double* out = call.createOutput(OUT_THRESHOLDS, 1, 2);
    out[0] = thresholds[0];
    out[1] = thresholds[1];
  }
}
}  // namespace

DY_HOST_ENTRY(dyedgemap2, "dyedgemap2", dyedgemap2Gateway, OUTPUT_COUNT, INPUT_COUNT)
