// SPDX-License-Identifier: BSD-3-Clause
// solve_dyicascade1: the 'lsq' method of dyicascade1 for one signal, the
// conjugate gradients (solve/cgls.h) towards the signal whose forward
// cascade is nearest to (LOWPASS, DETAIL), from X0. dyicascade1 checks its
// arguments and calls it with X0 the exact inverse; dydenoise1's 'lsq' with
// its shrunk coefficients.
//   [X, INFO] = solve_dyicascade1(X0, LOWPASS, DETAIL, TOLERANCE, MAXITERATIONS, WANTINFO)
// X0 and LOWPASS hold N samples, DETAIL is J x N (J >= 1); INFO is
// [ITERATIONS RELATIVERESIDUAL RELATIVEDISTANCE].

#include <algorithm>
#include <vector>

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "solve/operators.h"
#include "solve/solve_inputs.h"

namespace {
enum Input { IN_X0, IN_LOWPASS, IN_DETAIL, IN_TOLERANCE, IN_MAXITERATIONS, IN_WANTINFO, INPUT_COUNT };
enum Output { OUT_X, OUT_INFO, OUTPUT_COUNT };

void solveDyicascade1Gateway(HostCall& call) {
  // Check the arguments.
  const char* const usage =
      "solve_dyicascade1 is called by dyicascade1 with its arguments [X0 LOWPASS DETAIL TOLERANCE MAXITERATIONS "
      "WANTINFO]";
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT) call.fail("dyicascade1:badInput", usage);
  SolveSettings settings{};
  if (!isRealDoubleArray(call, IN_X0) || !isRealDoubleArray(call, IN_LOWPASS) || !isRealDoubleArray(call, IN_DETAIL) ||
      call.dimensionCount(IN_DETAIL) != 2 || !readSolveSettings(call, IN_TOLERANCE, &settings))
    call.fail("dyicascade1:badInput", usage);
  const std::size_t N = call.elementCount(IN_LOWPASS);
  const std::size_t J = call.rows(IN_DETAIL);
  if (call.elementCount(IN_X0) != N || call.columns(IN_DETAIL) != N || J < 1 ||
      J > static_cast<std::size_t>(kMaxScaleCount))
    call.fail("dyicascade1:badInput",
              "solve_dyicascade1 requires X0 and LOWPASS of N samples and DETAIL of 1 to 31 rows of N [X0 LOWPASS "
              "DETAIL]");

  // Do the job.
  const double* x0 = call.realData(IN_X0);
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* x = call.createOutput(OUT_X, call.shape(IN_X0));
  double* info = createInfo(call, OUT_INFO);
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        const Cascade1Operator W(static_cast<int>(N), static_cast<int>(J), stop);
        std::vector<double> c(N * (J + 1));
        std::copy(lowpass, lowpass + N, c.begin());
        std::copy(detail, detail + N * J, c.begin() + static_cast<std::ptrdiff_t>(N));
        std::copy(x0, x0 + N, x);
        if (N == 0) {  // nothing to fit: no iteration, nothing left over
          writeInfo(info, CglsInfo{});
          return;
        }
        writeInfo(info, cgls(W, c.data(), x, settings.tolerance, settings.iterations, settings.wantInfo, stop));
      },
      "dyicascade1:outOfMemory", "dyicascade1 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(solve_dyicascade1, "dyicascade1", solveDyicascade1Gateway, OUTPUT_COUNT, INPUT_COUNT)
