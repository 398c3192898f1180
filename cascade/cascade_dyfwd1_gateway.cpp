// SPDX-License-Identifier: BSD-3-Clause
// cascade_dyfwd1: the scales 0 ... J-1 of dycascade1 in one call, the chain
// of dyfwd1 on the LOWPASS of the scale before. dycascade1 checks and
// converts its arguments and calls it for J >= 1; every refusal of the
// chain is dyfwd1's. A 1 x N row gives J x N matrices, row j+1 the scale j;
// an N x 1 column (N other than 1, 0 included) gives an N x 1 LOWPASS and
// N x J matrices, column j+1 the scale j. Only the outputs asked for are made.
//   LOWPASS = cascade_dyfwd1(ARRAY_IN, J)
//   [LOWPASS, DETAIL, LOWPASSES] = cascade_dyfwd1(ARRAY_IN, J)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "core/scale.h"
#include "forward1d/dyfwd1_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_ARRAY, IN_J, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_DETAIL, OUT_LOWPASSES, OUTPUT_COUNT };

void cascadeDyfwd1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dycascade1:badInput", "cascade_dyfwd1 is called by dycascade1 with its arguments [ARRAY_IN J]");
  const double count = scaleCountFromInput(call, IN_J);
  if (count == 0) call.fail("dycascade1:badInput", "dycascade1 requires a whole number of scales J >= 0");
  // As the chain's first call of dyfwd1 refuses the signal, and its call at
  // scale kMaxScale + 1 the scale.
  if (!isFullDoubleMatrix(call, IN_ARRAY)) refuse(call, kDyfwd1.notMatrices);
  const bool column = call.rows(IN_ARRAY) != 1 && call.columns(IN_ARRAY) == 1;
  const std::size_t length = column ? call.rows(IN_ARRAY) : call.columns(IN_ARRAY);
  if (length > static_cast<std::size_t>(INT_MAX)) refuse(call, kDyfwd1.tooLarge);
  if (!column && call.rows(IN_ARRAY) == 0 && call.columns(IN_ARRAY) != 0) refuse(call, kDyfwd1.noRows);
  if (count > kMaxScaleCount) refuse(call, kDyfwd1.badScale);

  // Do the job: the signal is the first N elements of ARRAY_IN.
  const int J = static_cast<int>(count);
  const int N = static_cast<int>(length);
  const int outputs = call.outputCount();
  const double* arrayIn = call.realData(IN_ARRAY);
  const std::size_t rows = column ? N : 1, columns = column ? 1 : N;
  const std::size_t scaleRows = column ? N : J, scaleColumns = column ? J : N;
  const ScaleLayout layout =
      column ? ScaleLayout{static_cast<std::size_t>(N), 1} : ScaleLayout{1, static_cast<std::size_t>(J)};
  double* lowpass = call.createOutput(OUT_LOWPASS, rows, columns);
  double* detail = outputs > OUT_DETAIL ? call.createOutput(OUT_DETAIL, scaleRows, scaleColumns) : nullptr;
  double* lowpasses = outputs > OUT_LOWPASSES ? call.createOutput(OUT_LOWPASSES, scaleRows, scaleColumns) : nullptr;
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { cascade1d(arrayIn, lowpass, detail, lowpasses, J, N, layout, stop); }, kDyfwd1.outOfMemory.identifier,
      kDyfwd1.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyfwd1, "dyfwd1", cascadeDyfwd1Gateway, OUTPUT_COUNT, INPUT_COUNT)
