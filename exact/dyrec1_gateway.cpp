// SPDX-License-Identifier: BSD-3-Clause
// dyrec1: the exact inverse of one scale of a signal, taking the two outputs
// of dyfwd1 in the order in which it returns them.
//   ARRAY_OUT = dyrec1(LOWPASS, DETAIL, SCALE)

#include "exact/dyrec1_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_SCALE, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };
static_assert(INPUT_COUNT == kDyrec1.inputCount && OUTPUT_COUNT == kDyrec1.outputCount, "the slots of kDyrec1");
constexpr int kPlanes = 2;

void dyrec1Gateway(HostCall& call) {
  // Check the arguments.
  requireCounts(call, kDyrec1);
  if (!areFullDoubleMatrices(call, IN_LOWPASS, kPlanes)) refuse(call, kDyrec1.notMatrices);
  // The shapes dyfwd1 serves, so that its outputs always come back: only the
  // column count is used, so any number of rows passes (2^31-by-0 gives
  // 1-by-0).
  if (call.columns(IN_LOWPASS) > static_cast<std::size_t>(INT_MAX)) refuse(call, kDyrec1.tooLarge);
  if (!planesOfOneSize(call, IN_LOWPASS, kPlanes)) refuse(call, kDyrec1.notSameSize);
  // The signal is the first N elements, as dyfwd1 reads it: columns without
  // rows hold none.
  if (call.rows(IN_LOWPASS) == 0 && call.columns(IN_LOWPASS) != 0) refuse(call, kDyrec1.noRows);
  int j = 0;
  if (!scaleFromInput(call, IN_SCALE, &j)) refuse(call, kDyrec1.badScale);
  // Below 0 dyfwd1 maps every signal to zero: there is nothing to rebuild.
  if (j < 0) refuse(call, kDyrec1.negativeScale);

  // Do the job.
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  runStep(
      call, [&] { kDyrec1.step(arrayOut, lowpass, detail, j, N); }, kDyrec1.outOfMemory.identifier,
      kDyrec1.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(dyrec1, "dyrec1", dyrec1Gateway, kDyrec1.outputCount, kDyrec1.inputCount)
