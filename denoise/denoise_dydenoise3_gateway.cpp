// SPDX-License-Identifier: BSD-3-Clause
// denoise_dydenoise3: the whole of dydenoise3 for one volume in one call
// (denoise/denoise_volume.h), from the noise level to the exact inverse.
// dydenoise3 checks its arguments and calls it for a nonempty volume; the
// work is done in units where its largest magnitude is in (1/2, 1].
//   [Y, SIGMA] = denoise_dydenoise3(X, SETTINGS)
// SETTINGS: struct('Scales', J, 'Window', W, 'SIGMA', S or []); SIGMA is the
// noise level used, in X's units (0: Y is X).

#include <cstddef>

#include "denoise/denoise_chain.h"
#include "denoise/denoise_settings.h"
#include "denoise/denoise_volume.h"
#include "forward3d/volume_support.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_X, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_Y, OUT_SIGMA, OUTPUT_COUNT };

void denoiseDydenoise3Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dydenoise3:badInput", "denoise_dydenoise3 is called by dydenoise3 with its arguments [X SETTINGS]");
  if (!isFullDoubleVolume(call, IN_X) || call.isComplex(IN_X) || !volumeSizesFitInt(call, IN_X) ||
      call.elementCount(IN_X) == 0 || !allFiniteInput(call, IN_X))
    call.fail("dydenoise3:badInput", "denoise_dydenoise3 requires a nonempty finite real full double array [X]");
  const DenoiseSettings settings =
      readDenoiseSettings(call, IN_SETTINGS, "dydenoise3:badInput",
                          "denoise_dydenoise3 requires the settings Scales, Window and SIGMA [SETTINGS]");

  // Do the job.
  const int M = static_cast<int>(call.size(IN_X, 0));
  const int N = static_cast<int>(call.size(IN_X, 1));
  const int P = static_cast<int>(call.size(IN_X, 2));
  const double* X = call.realData(IN_X);
  double* Y = call.createOutput(OUT_Y, M, N, P);
  double* sigma = call.createOutput(OUT_SIGMA, 1, 1);
  const StopCheck stop = call.stopCheck();
  const std::size_t count = static_cast<std::size_t>(M) * static_cast<std::size_t>(N) * static_cast<std::size_t>(P);
  runStep(
      call,
      [&] {
        *sigma = denoiseInUnits(X, Y, count, settings.sigma, [&](const double* U, double level) {
          return denoiseVolume(U, Y, M, N, P, settings.J, level, settings.window, stop);
        });
      },
      "dydenoise3:outOfMemory", "dydenoise3 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(denoise_dydenoise3, "dydenoise3", denoiseDydenoise3Gateway, OUTPUT_COUNT, INPUT_COUNT)
