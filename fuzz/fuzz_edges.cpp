// SPDX-License-Identifier: BSD-3-Clause
// The compiled edge map (detectEdges2d, the step of dyedgemap2) on any
// finite image and any settings the gateway lets through: no fault under the
// sanitizers, E of zeros and ones, never an edge on a missing pixel, the
// thresholds in order (to the rounding of their ratio), and the same E from
// a second call.
//
// Input: rows - 1, columns - 1 (1 byte each, sizes 1 ... 48), the scales
// (1 byte, bit j for scale j, 0 ... 5; those the size does not allow are
// dropped, and the case is skipped when none is left), the output scale (1
// byte, an index into them), the settings (8 bytes: low and high in 1/16,
// follow in 1/16, the strength floor in 1/255, the noise level in 1/64 with
// 0 for the estimate, the radius 1 + b/32, the angle tolerance (b + 1)/64,
// the length b % 12), the missing pixels (1 byte: every k-th pixel, none
// for 0), then the samples in column-major order (fuzz_input.h), a
// non-finite one read as zero: the gateway refuses non-finite images.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "edges/edges2d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const int M = 1 + in.byte() % 48, N = 1 + in.byte() % 48;
  const std::uint8_t mask = in.byte();
  std::vector<int> scales;
  for (int j = 0; j <= 5; ++j)
    if ((mask >> j & 1) && 2 * (1 << j) <= (M < N ? M : N)) scales.push_back(j);
  const int pick = in.byte();
  EdgeSettings s{};
  s.lowThreshold = in.byte() / 16.0;
  s.highThreshold = s.lowThreshold + in.byte() / 16.0;
  s.followThreshold = in.byte() / 16.0;
  s.minStrength = in.byte() / 255.0;
  const int noise = in.byte();
  s.noiseLevel = noise == 0 ? -1.0 : noise / 64.0;
  s.radius = 1.0 + in.byte() / 32.0;
  s.angleTolerance = (in.byte() + 1) / 64.0;
  s.minLength = in.byte() % 12;
  const int every = in.byte();
  if (scales.empty()) return 0;
  const int K = static_cast<int>(scales.size());
  s.outputIndex = pick % K;
  const std::size_t count = static_cast<std::size_t>(M) * N;
  std::vector<double> X = fuzz::readSamples(in, count);
  for (double& v : X)
    if (!std::isfinite(v)) v = 0.0;
  std::vector<std::uint8_t> missing(count, 0);
  if (every > 0)
    for (std::size_t p = 0; p < count; p += every) missing[p] = 1;
  std::vector<double> gains(6);
  for (int j = 0; j < 6; ++j) gains[j] = std::ldexp(2.8284271247461903, -j);

  std::vector<std::uint8_t> E(count, 7), again(count, 7);
  double level = 0.0, thresholds[2] = {0.0, 0.0}, level2 = 0.0, thresholds2[2] = {0.0, 0.0};
  detectEdges2d(X.data(), every > 0 ? missing.data() : nullptr, E.data(), &level, thresholds, scales.data(), K,
                gains.data(), s, M, N);
  // the second call with the planes of S, which change nothing of E
  const std::size_t pages = count * static_cast<std::size_t>(K);
  std::vector<double> modulus(pages), angle(pages), maxima(pages), alpha(count);
  const EdgeStructure structure{modulus.data(), angle.data(), maxima.data(), alpha.data()};
  detectEdges2d(X.data(), every > 0 ? missing.data() : nullptr, again.data(), &level2, thresholds2, scales.data(), K,
                gains.data(), s, M, N, &structure);
  for (std::size_t p = 0; p < count; ++p) {
    if (E[p] > 1) fuzz::fail("E[" + std::to_string(p) + "] = " + std::to_string(E[p]));
    if (E[p] && missing[p]) fuzz::fail("an edge on the missing pixel " + std::to_string(p));
    if (E[p] != again[p]) fuzz::fail("a call with S gives another E at " + std::to_string(p));
    if (!E[p] && !std::isnan(alpha[p])) fuzz::fail("an exponent off the edges at " + std::to_string(p));
  }
  // a maximum is -1 (not kept), -2 (kept, continuing none) or the 1-based
  // index of a kept maximum one scale coarser
  for (int k = 0; k < K; ++k)
    for (std::size_t p = 0; p < count; ++p) {
      const double v = maxima[static_cast<std::size_t>(k) * count + p];
      if (v == 0.0 || v == -1.0 || v == -2.0) continue;
      const bool indexed = k + 1 < K && v >= 1.0 && v <= static_cast<double>(count) && v == std::floor(v);
      const double coarser = indexed ? maxima[static_cast<std::size_t>(k + 1) * count + static_cast<std::size_t>(v) - 1] : 0.0;
      if (!indexed || !(coarser == -2.0 || coarser >= 1.0))
        fuzz::fail("scale " + std::to_string(k) + " pixel " + std::to_string(p) + ": maxima plane holds " +
                   fuzz::describe(v));
    }
  if (!fuzz::sameDouble(level, level2) || !fuzz::sameDouble(thresholds[0], thresholds2[0]) ||
      !fuzz::sameDouble(thresholds[1], thresholds2[1]))
    fuzz::fail("a second call gives another noise level or thresholds");
  if (!(std::isnan(level) || level >= 0.0)) fuzz::fail("noise level " + fuzz::describe(level));
  // low = max(LOW * noise, floor * LOW / HIGH) cannot pass high = max(HIGH *
  // noise, floor) but by the rounding of LOW / HIGH (an ulp when LOW = HIGH)
  if (!std::isnan(thresholds[0]) && !std::isnan(thresholds[1]) &&
      !(thresholds[0] <= thresholds[1] + 4.0 * 2.220446049250313e-16 * std::fabs(thresholds[1])))
    fuzz::fail("thresholds " + fuzz::describe(thresholds[0]) + " above " + fuzz::describe(thresholds[1]));
  return 0;
}
