// SPDX-License-Identifier: BSD-3-Clause
// solve_dyfrommaxima2: the rebuild of dyfrommaxima2 for one grey image from
// its modulus maxima (solve/operators.h rebuildFromMaxima). dyfrommaxima2
// checks the maxima and its options and calls it, channel by channel.
//   [Y, INFO] = solve_dyfrommaxima2(LOWPASS, INDEX, COUNTS, HOR, VER, START, TOLERANCE, ITERATIONS, WANTINFO)
// LOWPASS: the M x N last LOWPASS; COUNTS(j+1) the maxima of scale j, whose
// pixels (R.index, 1-based linear) and aligned detail values (R.hor, R.ver)
// stand one scale after another in INDEX, HOR and VER; START 0 'shift',
// 1 'inverse', 2 'maxima'. Y is M x N; INFO is [ITERATIONS
// RELATIVERESIDUAL RELATIVEDISTANCE].

#include <cmath>
#include <vector>

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "solve/operators.h"
#include "solve/solve_inputs.h"

namespace {
enum Input {
  IN_LOWPASS,
  IN_INDEX,
  IN_COUNTS,
  IN_HOR,
  IN_VER,
  IN_START,
  IN_TOLERANCE,
  IN_ITERATIONS,
  IN_WANTINFO,
  INPUT_COUNT
};
enum Output { OUT_Y, OUT_INFO, OUTPUT_COUNT };

void solveDyfrommaxima2Gateway(HostCall& call) {
  // Check the arguments.
  const char* const usage =
      "solve_dyfrommaxima2 is called by dyfrommaxima2 with its arguments [LOWPASS INDEX COUNTS HOR VER START "
      "TOLERANCE ITERATIONS WANTINFO]";
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dyfrommaxima2:badMaxima", usage);
  SolveSettings settings{};
  std::vector<std::size_t> counts;
  std::size_t total = 0;
  if (!isRealDoubleArray(call, IN_LOWPASS) || !isRealDoubleArray(call, IN_INDEX) || !isRealDoubleArray(call, IN_HOR) ||
      !isRealDoubleArray(call, IN_VER) || !isRealScalar(call, IN_START) ||
      !readSolveSettings(call, IN_TOLERANCE, &settings) || !readCounts(call, IN_COUNTS, &counts, &total))
    call.fail("dyfrommaxima2:badMaxima", usage);
  const double start = call.scalar(IN_START);
  const std::size_t M = call.rows(IN_LOWPASS), N = call.columns(IN_LOWPASS), P = M * N;
  if (P == 0 || call.dimensionCount(IN_LOWPASS) != 2 || !sizesFitInt(call, IN_LOWPASS) ||
      call.elementCount(IN_INDEX) != total || call.elementCount(IN_HOR) != total ||
      call.elementCount(IN_VER) != total || !(start == 0 || start == 1 || start == 2))
    call.fail("dyfrommaxima2:badMaxima",
              "solve_dyfrommaxima2 requires an INDEX, a HOR and a VER value for every maximum that COUNTS counts, "
              "and START 0, 1 or 2 [INDEX HOR VER COUNTS START]");
  const double* where = call.realData(IN_INDEX);
  std::vector<std::vector<std::size_t>> index(counts.size());
  std::size_t t = 0;
  for (std::size_t j = 0; j < counts.size(); ++j)
    for (std::size_t i = 0; i < counts[j]; ++i, ++t) {
      const double k = where[t];
      if (!(k >= 1 && k <= static_cast<double>(P) && k == std::floor(k)))
        call.fail("dyfrommaxima2:badMaxima",
                  "solve_dyfrommaxima2 requires every index on a pixel of the image [INDEX]");
      index[j].push_back(static_cast<std::size_t>(k) - 1);
    }

  // Do the job.
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* hor = call.realData(IN_HOR);
  const double* ver = call.realData(IN_VER);
  double* Y = call.createOutput(OUT_Y, M, N);
  double* info = createInfo(call, OUT_INFO);
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        // Each scale's values: its HOR values, then its VER values.
        std::vector<double> c;
        c.reserve(2 * total + P);
        std::vector<std::size_t> sizes;
        std::size_t first = 0;
        for (const std::size_t n : counts) {
          c.insert(c.end(), hor + first, hor + first + n);
          c.insert(c.end(), ver + first, ver + first + n);
          sizes.push_back(2 * n);
          first += n;
        }
        c.insert(c.end(), lowpass, lowpass + P);
        const Maxima2Operator W(static_cast<int>(M), static_cast<int>(N), static_cast<int>(counts.size()), index, stop);
        writeInfo(info, rebuildFromMaxima(W, c, sizes, index, static_cast<MaximaStart>(static_cast<int>(start)),
                                          static_cast<int>(M), static_cast<int>(N), settings.tolerance,
                                          settings.iterations, settings.wantInfo, Y, stop));
      },
      "dyfrommaxima2:outOfMemory", "dyfrommaxima2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(solve_dyfrommaxima2, "dyfrommaxima2", solveDyfrommaxima2Gateway, OUTPUT_COUNT, INPUT_COUNT)
