// SPDX-License-Identifier: BSD-3-Clause
// solve_dyicascade2: the 'lsq' method of dyicascade2 for one grey image, the
// conjugate gradients (solve/cgls.h) towards the matrix whose forward
// cascade is nearest to (LOWPASS, HOR_DETAIL, VER_DETAIL), from X0.
// dyicascade2 checks its arguments and calls it with X0 the exact inverse;
// dydenoise2's 'lsq' with its shrunk coefficients.
//   [X, INFO] = solve_dyicascade2(X0, LOWPASS, HOR_DETAIL, VER_DETAIL, TOLERANCE, MAXITERATIONS, WANTINFO)
// X0 and LOWPASS are M x N, the details J pages of M x N (M x N x J or
// M x (N*J)); INFO is [ITERATIONS RELATIVERESIDUAL RELATIVEDISTANCE].

#include <algorithm>
#include <vector>

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "solve/operators.h"
#include "solve/solve_inputs.h"

namespace {
enum Input {
  IN_X0,
  IN_LOWPASS,
  IN_HOR_DETAIL,
  IN_VER_DETAIL,
  IN_TOLERANCE,
  IN_MAXITERATIONS,
  IN_WANTINFO,
  INPUT_COUNT
};
enum Output { OUT_X, OUT_INFO, OUTPUT_COUNT };

void solveDyicascade2Gateway(HostCall& call) {
  // Check the arguments.
  const char* const usage =
      "solve_dyicascade2 is called by dyicascade2 with its arguments [X0 LOWPASS HOR_DETAIL VER_DETAIL TOLERANCE "
      "MAXITERATIONS WANTINFO]";
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT) call.fail("dyicascade2:badInput", usage);
  SolveSettings settings{};
  if (!isRealDoubleArray(call, IN_X0) || !isRealDoubleArray(call, IN_LOWPASS) ||
      !isRealDoubleArray(call, IN_HOR_DETAIL) || !isRealDoubleArray(call, IN_VER_DETAIL) ||
      !readSolveSettings(call, IN_TOLERANCE, &settings))
    call.fail("dyicascade2:badInput", usage);
  const std::size_t M = call.rows(IN_LOWPASS), N = call.columns(IN_LOWPASS);
  const std::size_t P = M * N;
  const std::size_t J = P == 0 ? call.size(IN_HOR_DETAIL, 2) : call.elementCount(IN_HOR_DETAIL) / P;
  if (call.dimensionCount(IN_LOWPASS) != 2 || !sizesFitInt(call, IN_LOWPASS) || call.rows(IN_X0) != M ||
      call.columns(IN_X0) != N || call.dimensionCount(IN_X0) != 2 || J < 1 ||
      J > static_cast<std::size_t>(kMaxScaleCount) || call.elementCount(IN_HOR_DETAIL) != P * J ||
      call.elementCount(IN_VER_DETAIL) != P * J || call.rows(IN_HOR_DETAIL) != M || call.rows(IN_VER_DETAIL) != M)
    call.fail("dyicascade2:badInput",
              "solve_dyicascade2 requires X0 and LOWPASS of M x N and 1 to 31 detail pages of M x N [X0 LOWPASS "
              "HOR_DETAIL VER_DETAIL]");

  // Do the job.
  const double* x0 = call.realData(IN_X0);
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* hor = call.realData(IN_HOR_DETAIL);
  const double* ver = call.realData(IN_VER_DETAIL);
  double* x = call.createOutput(OUT_X, M, N);
  double* info = createInfo(call, OUT_INFO);
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        const Cascade2Operator W(static_cast<int>(M), static_cast<int>(N), static_cast<int>(J), stop);
        std::vector<double> c(P * (2 * J + 1));
        std::copy(lowpass, lowpass + P, c.begin());
        std::copy(hor, hor + P * J, c.begin() + static_cast<std::ptrdiff_t>(P));
        std::copy(ver, ver + P * J, c.begin() + static_cast<std::ptrdiff_t>(P * (J + 1)));
        std::copy(x0, x0 + P, x);
        if (P == 0) {  // nothing to fit: no iteration, nothing left over
          writeInfo(info, CglsInfo{});
          return;
        }
        writeInfo(info, cgls(W, c.data(), x, settings.tolerance, settings.iterations, settings.wantInfo, stop));
      },
      "dyicascade2:outOfMemory", "dyicascade2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(solve_dyicascade2, "dyicascade2", solveDyicascade2Gateway, OUTPUT_COUNT, INPUT_COUNT)
