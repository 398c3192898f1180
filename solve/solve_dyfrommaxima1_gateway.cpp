// SPDX-License-Identifier: BSD-3-Clause
// solve_dyfrommaxima1: the rebuild of dyfrommaxima1 for one signal of N
// samples from its modulus maxima (solve/operators.h rebuildFromMaxima).
// dyfrommaxima1 checks the maxima and its options and calls it.
//   [y, INFO] = solve_dyfrommaxima1(LOWPASS, POSITION, COUNTS, DETAIL, START, TOLERANCE, ITERATIONS, WANTINFO)
// LOWPASS: the N samples of the last LOWPASS; COUNTS(j+1) the maxima of scale
// j, whose positions (R.position, 1-based and shifted by 2^j - 1/2) and
// DETAIL values stand one scale after another in POSITION and DETAIL; START
// 0 'shift', 1 'inverse', 2 'maxima'. y is 1 x N; INFO is [ITERATIONS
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
  IN_POSITION,
  IN_COUNTS,
  IN_DETAIL,
  IN_START,
  IN_TOLERANCE,
  IN_ITERATIONS,
  IN_WANTINFO,
  INPUT_COUNT
};
enum Output { OUT_Y, OUT_INFO, OUTPUT_COUNT };

void solveDyfrommaxima1Gateway(HostCall& call) {
  // Check the arguments.
  const char* const usage =
      "solve_dyfrommaxima1 is called by dyfrommaxima1 with its arguments [LOWPASS POSITION COUNTS DETAIL START "
      "TOLERANCE ITERATIONS WANTINFO]";
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dyfrommaxima1:badMaxima", usage);
  SolveSettings settings{};
  std::vector<std::size_t> counts;
  std::size_t total = 0;
  if (!isRealDoubleArray(call, IN_LOWPASS) || !isRealDoubleArray(call, IN_POSITION) ||
      !isRealDoubleArray(call, IN_DETAIL) || !isRealScalar(call, IN_START) ||
      !readSolveSettings(call, IN_TOLERANCE, &settings) || !readCounts(call, IN_COUNTS, &counts, &total))
    call.fail("dyfrommaxima1:badMaxima", usage);
  const double start = call.scalar(IN_START);
  const std::size_t N = call.elementCount(IN_LOWPASS);
  if (N == 0 || N > 2147483647u || call.elementCount(IN_POSITION) != total || call.elementCount(IN_DETAIL) != total ||
      !(start == 0 || start == 1 || start == 2))
    call.fail("dyfrommaxima1:badMaxima",
              "solve_dyfrommaxima1 requires a POSITION and a DETAIL value for every maximum that COUNTS counts, and "
              "START 0, 1 or 2 [POSITION DETAIL COUNTS START]");
  // The DETAIL sample of each maximum: its position less 2^j - 1/2.
  const double* position = call.realData(IN_POSITION);
  std::vector<std::vector<std::size_t>> index(counts.size());
  std::size_t t = 0;
  for (std::size_t j = 0; j < counts.size(); ++j)
    for (std::size_t i = 0; i < counts[j]; ++i, ++t) {
      const double k = position[t] - std::ldexp(1.0, static_cast<int>(j)) + 0.5;
      if (!(k >= 1 && k <= static_cast<double>(N) && k == std::floor(k)))
        call.fail("dyfrommaxima1:badMaxima",
                  "solve_dyfrommaxima1 requires every position on a sample of the signal [POSITION]");
      index[j].push_back(static_cast<std::size_t>(k) - 1);
    }

  // Do the job.
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* y = call.createOutput(OUT_Y, 1, N);
  double* info = createInfo(call, OUT_INFO);
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        std::vector<double> c(detail, detail + total);
        c.insert(c.end(), lowpass, lowpass + N);
        const Maxima1Operator W(static_cast<int>(N), static_cast<int>(counts.size()), index, stop);
        writeInfo(info, rebuildFromMaxima(W, c, counts, index, static_cast<MaximaStart>(static_cast<int>(start)), 1,
                                          static_cast<int>(N), settings.tolerance, settings.iterations,
                                          settings.wantInfo, y, stop));
      },
      "dyfrommaxima1:outOfMemory", "dyfrommaxima1 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(solve_dyfrommaxima1, "dyfrommaxima1", solveDyfrommaxima1Gateway, OUTPUT_COUNT, INPUT_COUNT)
