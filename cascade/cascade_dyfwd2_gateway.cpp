// SPDX-License-Identifier: BSD-3-Clause
// cascade_dyfwd2: the scales 0 ... J-1 of dycascade2 in one call, the chain
// of dyfwd2 on the LOWPASS of the scale before, for each of the C channels
// of an M x N x C image in turn. dycascade2 checks and converts its
// arguments and calls it for J >= 1; every refusal of the chain is dyfwd2's.
// The stacks hold C*J pages of M x N, channel by channel within each scale
// (page c + C*j, counted from 0, is channel c at scale j); dycascade2
// reshapes them to M x N x J, or M x N x C x J for colour, as a MEX file
// gives them as M x (N*C*J) matrices (HostCall::createOutput). Only the
// outputs asked for are made.
//   LOWPASS = cascade_dyfwd2(ARRAY_IN, J, C)
//   [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = cascade_dyfwd2(ARRAY_IN, J, C)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "core/scale.h"
#include "forward2d/dyfwd2_plugin.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_ARRAY, IN_J, IN_C, INPUT_COUNT };
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUT_LOWPASSES, OUTPUT_COUNT };

void cascadeDyfwd2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dycascade2:badInput", "cascade_dyfwd2 is called by dycascade2 with its arguments [ARRAY_IN J C]");
  const double count = scaleCountFromInput(call, IN_J);
  if (count == 0) call.fail("dycascade2:badInput", "dycascade2 requires a whole number of scales J >= 0");
  const double channelCount = scaleCountFromInput(call, IN_C);
  // As the chain's first call of dyfwd2 refuses the matrix of a channel,
  // and its call at scale kMaxScale + 1 the scale.
  if (!isFullDoubleStack(call, IN_ARRAY)) refuse(call, kDyfwd2.notMatrices);
  if (channelCount == 0 || call.columns(IN_ARRAY) % static_cast<std::size_t>(channelCount) != 0)
    call.fail("dycascade2:badInput", "cascade_dyfwd2 is called by dycascade2 with the count of channels C [ARRAY_IN]");
  if (!sizesFitInt(call, IN_ARRAY)) refuse(call, kDyfwd2.tooLarge);
  if (count > kMaxScaleCount) refuse(call, kDyfwd2.badScale);

  // Do the job.
  const int J = static_cast<int>(count);
  const std::size_t channels = static_cast<std::size_t>(channelCount);
  const int M = static_cast<int>(call.rows(IN_ARRAY));
  const int N = static_cast<int>(call.columns(IN_ARRAY) / channels);
  const std::size_t plane = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  const std::size_t pages = channels * static_cast<std::size_t>(J);
  const int outputs = call.outputCount();
  const double* arrayIn = call.realData(IN_ARRAY);
  double* lowpass = call.createOutput(OUT_LOWPASS, M, N, channels);
  double* horDetail = outputs > OUT_HOR_DETAIL ? call.createOutput(OUT_HOR_DETAIL, M, N, pages) : nullptr;
  double* verDetail = outputs > OUT_VER_DETAIL ? call.createOutput(OUT_VER_DETAIL, M, N, pages) : nullptr;
  double* lowpasses = outputs > OUT_LOWPASSES ? call.createOutput(OUT_LOWPASSES, M, N, pages) : nullptr;
  const StopCheck stop = call.stopCheck();
  const auto channelOf = [plane](double* stack, std::size_t c) { return stack != nullptr ? stack + c * plane : stack; };
  runStep(
      call,
      [&] {
        for (std::size_t c = 0; c < channels; ++c)
          cascade2d(arrayIn + c * plane, lowpass + c * plane, channelOf(horDetail, c), channelOf(verDetail, c),
                    channelOf(lowpasses, c), J, M, N, channels * plane, stop);
      },
      kDyfwd2.outOfMemory.identifier, kDyfwd2.outOfMemory.message);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyfwd2, "dyfwd2", cascadeDyfwd2Gateway, OUTPUT_COUNT, INPUT_COUNT)
