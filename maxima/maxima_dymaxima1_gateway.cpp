// SPDX-License-Identifier: BSD-3-Clause
// maxima_dymaxima1: the modulus maxima of dymaxima1 in one call
// (maxima/maxima.h). dymaxima1 checks its arguments and calls it with a row.
//   [LOWPASS, POSITION, DETAIL, COUNTS] = maxima_dymaxima1(X, J, THRESHOLD)
// POSITION and DETAIL are columns of the maxima of every scale one after the
// other, COUNTS (1-by-J) how many each scale has.

#include "host/host_entry.h"
#include "maxima/maxima.h"
#include "maxima/maxima_gateway.h"

namespace {
enum Input { IN_X, IN_J, IN_THRESHOLD, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_POSITION, OUT_DETAIL, OUT_COUNTS, OUTPUT_COUNT };

void maximaDymaxima1Gateway(HostCall& call) {
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dymaxima1:badInput", "maxima_dymaxima1 is called by dymaxima1 with its arguments [X J THRESHOLD]");
  if (!isFiniteRealDouble(call, IN_X) || call.dimensionCount(IN_X) != 2 || call.rows(IN_X) != 1 ||
      call.elementCount(IN_X) == 0)
    call.fail("dymaxima1:badInput", "maxima_dymaxima1 requires a nonempty finite real full double row [X]");
  const int N = static_cast<int>(call.columns(IN_X));
  if (!isScaleCount(call, IN_J, 0) || std::ldexp(2.0, static_cast<int>(call.realData(IN_J)[0]) - 1) > N)
    call.fail("dymaxima1:badInput", "maxima_dymaxima1 requires a whole number of scales J with 2*2^(J-1) <= N [J]");
  if (!isNonnegativeScalar(call, IN_THRESHOLD))
    call.fail("dymaxima1:badInput", "maxima_dymaxima1 requires a finite real number >= 0 [THRESHOLD]");
  const int J = static_cast<int>(call.realData(IN_J)[0]);
  const double threshold = call.realData(IN_THRESHOLD)[0];
  const double* x = call.realData(IN_X);
  double* lowpass = call.createOutput(OUT_LOWPASS, 1, call.columns(IN_X));
  MaximaLists lists;
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        try {
          maxima1d(x, lowpass, J, threshold, N, &lists, stop);
        } catch (...) {
          lists = MaximaLists();
          throw;
        }
      },
      "dymaxima1:outOfMemory", "dymaxima1 could not obtain working memory.");
  giveColumn(call, OUT_POSITION, lists.where);
  giveColumn(call, OUT_DETAIL, lists.first);
  giveRow(call, OUT_COUNTS, lists.counts);
}
}  // namespace

DY_HOST_ENTRY(maxima_dymaxima1, "dymaxima1", maximaDymaxima1Gateway, OUTPUT_COUNT, INPUT_COUNT)
