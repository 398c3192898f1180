// SPDX-License-Identifier: BSD-3-Clause
// edges_dyedges2: the whole of dyedges2 for one grey plane in one call
// (edges/edges_plane.h): the plane as the user gave it (NaN and infinite
// pixels allowed), in units of a power of two, the infinities clamped, the
// NaN filled, the detector with its noise gains and S in X's units.
// dyedges2 checks its arguments and calls it channel by channel.
//   [E, LEVELS, MODULUS, ANGLE, MAXIMA, KEPT, PARENT, ALPHA] =
//       edges_dyedges2(X, SCALES, SETTINGS)
// LEVELS: [NOISE LOW HIGH], the noise level and the modulus thresholds.
// SCALES: increasing whole scales (none: no edges); SETTINGS: the struct of
// dyedges2's options Threshold, FollowThreshold, MinStrength, NoiseLevel
// ([] to estimate it), Radius, AngleTolerance, MinLength and OutputScale
// (one of SCALES, [] when there are none). E, MAXIMA and KEPT are logical
// (0 and 1 as doubles where a host makes doubles only);
// the pages (K of them, K = numel(SCALES)) are M-by-N-by-K, or side by side
// M-by-(N*K) where a host makes matrices only.

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/scale.h"
#include "core/scheme.h"
#include "edges/edges_plane.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_X, IN_SCALES, IN_SETTINGS, INPUT_COUNT };
enum Output {
  OUT_E,
  OUT_LEVELS,
  OUT_MODULUS,
  OUT_ANGLE,
  OUT_MAXIMA,
  OUT_KEPT,
  OUT_PARENT,
  OUT_ALPHA,
  OUTPUT_COUNT
};

constexpr const char* kSettingsRefusal =
    "edges_dyedges2 requires the settings Threshold, FollowThreshold, MinStrength, NoiseLevel, Radius, "
    "AngleTolerance, MinLength, OutputScale and CoarserRatio, each in its range [SETTINGS]";

bool allFinite(const double* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// One setting of `count` values (any of `counts`, at most two), finite, or
// the call ends.
const double* setting(HostCall& call, const char* name, std::size_t least, std::size_t most, std::size_t* count) {
  const double* v = call.doubleField(IN_SETTINGS, name, count);
  if (!v || *count < least || *count > most || !allFinite(v, *count)) call.fail("dyedges2:badInput", kSettingsRefusal);
  return v;
}

void edgesDyedges2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dyedges2:badInput", "edges_dyedges2 is called by dyedges2 with its arguments [X SCALES SETTINGS]");
  if (!isFullDoubleMatrix(call, IN_X) || call.isComplex(IN_X) || !sizesFitInt(call, IN_X))
    call.fail("dyedges2:badInput", "edges_dyedges2 requires a real full double matrix [X]");
  const std::size_t M = call.rows(IN_X), N = call.columns(IN_X);
  if (!isFullDoubleMatrix(call, IN_SCALES) || call.isComplex(IN_SCALES))
    call.fail("dyedges2:badScales", "edges_dyedges2 requires increasing whole scales from 0 to 30 [SCALES]");
  const std::size_t K = call.elementCount(IN_SCALES);
  const double* scaleValues = K ? call.realData(IN_SCALES) : nullptr;
  std::vector<int> scales(K);
  for (std::size_t i = 0; i < K; ++i) {
    const double s = scaleValues[i];
    if (!(s >= 0.0 && s <= kMaxScale) || s != std::floor(s) || (i > 0 && !(s > scaleValues[i - 1])))
      call.fail("dyedges2:badScales", "edges_dyedges2 requires increasing whole scales from 0 to 30 [SCALES]");
    scales[i] = static_cast<int>(s);
  }
  // The forward step at the last scale reaches no further than the image is wide.
  if (K && static_cast<double>(stepReach(kForward2d, scales[K - 1])) > static_cast<double>(std::min(M, N)))
    call.fail("dyedges2:scaleTooLarge", "edges_dyedges2 requires at least 2*2^j rows and columns of X for its last "
                                        "scale j [SCALES]");
  if (!call.isStruct(IN_SETTINGS) || call.elementCount(IN_SETTINGS) != 1)
    call.fail("dyedges2:badInput", kSettingsRefusal);
  std::size_t n = 0;
  EdgeSettings settings{};
  const double* threshold = setting(call, "Threshold", 2, 2, &n);
  settings.lowThreshold = threshold[0];
  settings.highThreshold = threshold[1];
  settings.followThreshold = *setting(call, "FollowThreshold", 1, 1, &n);
  settings.minStrength = *setting(call, "MinStrength", 1, 1, &n);
  const double* noiseLevel = setting(call, "NoiseLevel", 0, 1, &n);
  const bool noiseGiven = n == 1;
  settings.noiseLevel = noiseGiven ? noiseLevel[0] : -1.0;
  settings.radius = *setting(call, "Radius", 1, 1, &n);
  settings.angleTolerance = *setting(call, "AngleTolerance", 1, 1, &n);
  settings.minLength = *setting(call, "MinLength", 1, 1, &n);
  settings.coarserRatio = *setting(call, "CoarserRatio", 1, 1, &n);
  const double* outputScale = setting(call, "OutputScale", K ? 1 : 0, K ? 1 : 0, &n);
  settings.outputIndex = K ? static_cast<int>(std::find(scaleValues, scaleValues + K, outputScale[0]) - scaleValues) : 0;
  if (!(settings.lowThreshold >= 0.0 && settings.highThreshold >= settings.lowThreshold) ||
      !(settings.followThreshold >= 0.0) || !(settings.minStrength >= 0.0) || !(!noiseGiven || settings.noiseLevel >= 0.0) ||
      !(settings.radius >= 1.0 && settings.radius <= 64.0) || !(settings.angleTolerance > 0.0) ||
      !(settings.minLength >= 0.0) || !(settings.coarserRatio >= 0.0) || (K && settings.outputIndex == static_cast<int>(K)))
    call.fail("dyedges2:badInput", kSettingsRefusal);

  // Do the job: the planes of S straight into the outputs asked for, those
  // not asked for (when any is) in scratch; E, MAXIMA and KEPT logical where
  // the host makes logical arrays, else doubles from bytes of scratch.
  const int nlhs = std::max(call.outputCount(), 1);
  const double* X = call.realData(IN_X);
  const std::size_t count = M * N;
  double noise = 0.0, thresholds[2] = {0.0, 0.0};
  const bool wantPlanes = nlhs > OUT_MODULUS;
  double* planeOut[OUTPUT_COUNT] = {};
  std::uint8_t* byteOut[OUTPUT_COUNT] = {};
  for (int o = OUT_E; o < nlhs; ++o) {
    if (o == OUT_LEVELS) continue;
    const Shape shape = o == OUT_E || o == OUT_ALPHA ? Shape{M, N} : Shape{M, N, K};
    if (o == OUT_E || o == OUT_MAXIMA || o == OUT_KEPT)
      byteOut[o] = reinterpret_cast<std::uint8_t*>(call.createLogicalOutput(o, shape));
    if (!byteOut[o]) planeOut[o] = call.createOutput(o, shape);
  }
  runStep(
      call,
      [&] {
        std::vector<double> spare[OUTPUT_COUNT];
        std::vector<std::uint8_t> spareBytes[OUTPUT_COUNT];
        for (int o = OUT_E; o < (wantPlanes ? OUTPUT_COUNT : OUT_LEVELS); ++o) {
          if (o == OUT_LEVELS) continue;
          const std::size_t n = o == OUT_E || o == OUT_ALPHA ? count : count * K;
          if (o == OUT_E || o == OUT_MAXIMA || o == OUT_KEPT) {
            if (byteOut[o]) continue;
            spareBytes[o].resize(n);
            byteOut[o] = spareBytes[o].data();
          } else if (!planeOut[o]) {
            spare[o].resize(n);
            planeOut[o] = spare[o].data();
          }
        }
        const EdgePlanes planes{planeOut[OUT_MODULUS], planeOut[OUT_ANGLE],  byteOut[OUT_MAXIMA],
                                byteOut[OUT_KEPT],     planeOut[OUT_PARENT], planeOut[OUT_ALPHA]};
        edgesOfPlane(X, static_cast<int>(M), static_cast<int>(N), scales.data(), static_cast<int>(K), settings,
                     byteOut[OUT_E], &noise, thresholds, wantPlanes ? &planes : nullptr);
        // 0 and 1 as doubles where the host made doubles
        for (int o : {OUT_E, OUT_MAXIMA, OUT_KEPT}) {
          if (!planeOut[o] || spareBytes[o].empty()) continue;
          for (std::size_t p = 0; p < spareBytes[o].size(); ++p) planeOut[o][p] = spareBytes[o][p];
        }
      },
      "dyedges2:outOfMemory", "dyedges2 could not obtain working memory.");
  if (nlhs > OUT_LEVELS) {
    double* out = call.createOutput(OUT_LEVELS, 1, 3);
    out[0] = noise;
    out[1] = thresholds[0];
    out[2] = thresholds[1];
  }
}
}  // namespace

DY_HOST_ENTRY(edges_dyedges2, "dyedges2", edgesDyedges2Gateway, OUTPUT_COUNT, INPUT_COUNT)
