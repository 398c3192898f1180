// SPDX-License-Identifier: BSD-3-Clause
// lipschitz_dylipschitz1: the singularities of dylipschitz1 and their
// exponents in one call (maxima/maxima.h). dylipschitz1 checks its arguments
// and calls it with a row and the scales it fits.
//   [POS, ALPHA, FINEST, WHERE, MODULUS] = lipschitz_dylipschitz1(X, SCALES, THRESHOLD, MINSTRENGTH, NOISELEVEL)
// NOISELEVEL [] estimates it. POS, ALPHA and FINEST are rows of one element
// per singularity; WHERE and MODULUS are K-by-count (K the scales): column l
// the positions of line l's first maxima line at each scale and the moduli
// fitted (those from FINEST(l) on).

#include "host/host_entry.h"
#include "maxima/maxima.h"
#include "maxima/maxima_gateway.h"

namespace {
enum Input { IN_X, IN_SCALES, IN_THRESHOLD, IN_MINSTRENGTH, IN_NOISELEVEL, INPUT_COUNT };
enum Output { OUT_POS, OUT_ALPHA, OUT_FINEST, OUT_WHERE, OUT_MODULUS, OUTPUT_COUNT };

void lipschitzDylipschitz1Gateway(HostCall& call) {
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dylipschitz1:badInput",
              "lipschitz_dylipschitz1 is called by dylipschitz1 with its arguments [X SCALES THRESHOLD MINSTRENGTH "
              "NOISELEVEL]");
  if (!isFiniteRealDouble(call, IN_X) || call.dimensionCount(IN_X) != 2 || call.rows(IN_X) != 1 ||
      call.elementCount(IN_X) == 0)
    call.fail("dylipschitz1:badInput", "lipschitz_dylipschitz1 requires a nonempty finite real full double row [X]");
  const int N = static_cast<int>(call.columns(IN_X));
  // at least two consecutive increasing scales, the last with 4 * 2^j <= N
  bool scalesOk = isFiniteRealDouble(call, IN_SCALES) && call.elementCount(IN_SCALES) >= 2 &&
                  call.elementCount(IN_SCALES) <= static_cast<std::size_t>(kMaxScaleCount);
  std::vector<int> scales;
  if (scalesOk) {
    const double* s = call.realData(IN_SCALES);
    const std::size_t K = call.elementCount(IN_SCALES);
    scalesOk = s[0] >= 0 && s[0] == std::floor(s[0]) && s[K - 1] <= kMaxScale &&
               std::ldexp(4.0, static_cast<int>(s[K - 1])) <= N;
    for (std::size_t k = 1; scalesOk && k < K; ++k) scalesOk = s[k] == s[k - 1] + 1;
    if (scalesOk)
      for (std::size_t k = 0; k < K; ++k) scales.push_back(static_cast<int>(s[k]));
  }
  if (!scalesOk)
    call.fail("dylipschitz1:badInput",
              "lipschitz_dylipschitz1 requires at least two consecutive increasing scales j with 4*2^j <= N [SCALES]");
  if (!isNonnegativeScalar(call, IN_THRESHOLD))
    call.fail("dylipschitz1:badInput", "lipschitz_dylipschitz1 requires a finite real number >= 0 [THRESHOLD]");
  if (!isNonnegativeScalar(call, IN_MINSTRENGTH))
    call.fail("dylipschitz1:badInput", "lipschitz_dylipschitz1 requires a finite real number >= 0 [MINSTRENGTH]");
  if (!(isFiniteRealDouble(call, IN_NOISELEVEL) && call.elementCount(IN_NOISELEVEL) == 0) &&
      !isNonnegativeScalar(call, IN_NOISELEVEL))
    call.fail("dylipschitz1:badInput",
              "lipschitz_dylipschitz1 requires a finite real number >= 0, or [] to estimate it [NOISELEVEL]");
  const double threshold = call.realData(IN_THRESHOLD)[0], minStrength = call.realData(IN_MINSTRENGTH)[0];
  const double noiseLevel = call.elementCount(IN_NOISELEVEL) == 0 ? -1 : call.realData(IN_NOISELEVEL)[0];
  const double* x = call.realData(IN_X);
  const int K = static_cast<int>(scales.size());
  Singularities found;
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        try {
          lipschitz1d(x, N, scales.data(), K, threshold, minStrength, noiseLevel, &found, stop);
        } catch (...) {
          found = Singularities();
          throw;
        }
      },
      "dylipschitz1:outOfMemory", "dylipschitz1 could not obtain working memory.");
  giveRow(call, OUT_POS, found.pos);
  giveRow(call, OUT_ALPHA, found.alpha);
  giveRow(call, OUT_FINEST, found.finest);
  const std::size_t count = found.pos.size();
  if (OUT_WHERE < std::max(call.outputCount(), 1)) {
    double* out = call.createOutput(OUT_WHERE, static_cast<std::size_t>(K), count);
    std::copy(found.where.begin(), found.where.end(), out);
  }
  if (OUT_MODULUS < std::max(call.outputCount(), 1)) {
    double* out = call.createOutput(OUT_MODULUS, static_cast<std::size_t>(K), count);
    std::copy(found.modulus.begin(), found.modulus.end(), out);
  }
}
}  // namespace

DY_HOST_ENTRY(lipschitz_dylipschitz1, "dylipschitz1", lipschitzDylipschitz1Gateway, OUTPUT_COUNT, INPUT_COUNT)
