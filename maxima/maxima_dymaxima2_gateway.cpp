// SPDX-License-Identifier: BSD-3-Clause
// maxima_dymaxima2: the modulus maxima of one plane of dymaxima2 in one call
// (maxima/maxima.h). dymaxima2 checks its arguments and calls it per channel.
//   [LOWPASS, INDEX, HOR, VER, COUNTS] = maxima_dymaxima2(X, J, THRESHOLD)
// INDEX, HOR and VER are columns of the maxima of every scale one after the
// other, COUNTS (1-by-J) how many each scale has.

#include "host/host_entry.h"
#include "maxima/maxima.h"
#include "maxima/maxima_gateway.h"

namespace {
enum Input { IN_X, IN_J, IN_THRESHOLD, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_INDEX, OUT_HOR, OUT_VER, OUT_COUNTS, OUTPUT_COUNT };

void maximaDymaxima2Gateway(HostCall& call) {
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dymaxima2:badInput", "maxima_dymaxima2 is called by dymaxima2 with its arguments [X J THRESHOLD]");
  if (!isFiniteRealDouble(call, IN_X) || call.dimensionCount(IN_X) != 2 || call.elementCount(IN_X) == 0)
    call.fail("dymaxima2:badInput", "maxima_dymaxima2 requires a nonempty finite real full double matrix [X]");
  const int M = static_cast<int>(call.rows(IN_X)), N = static_cast<int>(call.columns(IN_X));
  if (!isScaleCount(call, IN_J, 0) || std::ldexp(2.0, static_cast<int>(call.realData(IN_J)[0]) - 1) > std::min(M, N))
    call.fail("dymaxima2:badInput", "maxima_dymaxima2 requires a whole number of scales J with 2*2^(J-1) <= min(M, N) [J]");
  if (!isNonnegativeScalar(call, IN_THRESHOLD))
    call.fail("dymaxima2:badInput", "maxima_dymaxima2 requires a finite real number >= 0 [THRESHOLD]");
  const int J = static_cast<int>(call.realData(IN_J)[0]);
  const double threshold = call.realData(IN_THRESHOLD)[0];
  const double* X = call.realData(IN_X);
  double* lowpass = call.createOutput(OUT_LOWPASS, call.rows(IN_X), call.columns(IN_X));
  MaximaLists lists;
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        try {
          maxima2d(X, lowpass, J, threshold, M, N, &lists, stop);
        } catch (...) {
          lists = MaximaLists();
          throw;
        }
      },
      "dymaxima2:outOfMemory", "dymaxima2 could not obtain working memory.");
  giveColumn(call, OUT_INDEX, lists.where);
  giveColumn(call, OUT_HOR, lists.first);
  giveColumn(call, OUT_VER, lists.second);
  giveRow(call, OUT_COUNTS, lists.counts);
}
}  // namespace

DY_HOST_ENTRY(maxima_dymaxima2, "dymaxima2", maximaDymaxima2Gateway, OUTPUT_COUNT, INPUT_COUNT)
