// SPDX-License-Identifier: BSD-3-Clause
// denoise_dydenoise2: the whole of dydenoise2's 'exact' and 'lsq' methods for one grey
// image in one call (denoise/denoise_chain.h), from the noise level to the
// exact inverse. dydenoise2 checks its arguments and calls it, channel by
// channel, for a nonempty image; the work is done in units where its largest
// magnitude is in (1/2, 1].
//   [Y, SIGMA] = denoise_dydenoise2(X, SETTINGS)
// SETTINGS: struct('Scales', J, 'Window', W, 'SIGMA', S or []) and
// optionally 'Model', 0 (the bivariate rule, as without it) or 1 (the
// Gaussian scale mixture of denoise/gsm.h; Window is then unused), and
// optionally 'Iterations', K: for 'lsq', K steps of conjugate gradients
// after the exact inverse (denoise/denoise_lsq.h; 0 or absent: none; the
// mixture takes none); SIGMA is the noise level used, in X's units (0: Y is X).

#include "denoise/denoise_chain.h"
#include "denoise/denoise_lsq.h"
#include "denoise/denoise_settings.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_X, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_Y, OUT_SIGMA, OUTPUT_COUNT };

void denoiseDydenoise2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dydenoise2:badInput", "denoise_dydenoise2 is called by dydenoise2 with its arguments [X SETTINGS]");
  if (!isFullDoubleMatrix(call, IN_X) || call.isComplex(IN_X) || !sizesFitInt(call, IN_X) ||
      call.elementCount(IN_X) == 0 || !allFiniteInput(call, IN_X))
    call.fail("dydenoise2:badInput", "denoise_dydenoise2 requires a nonempty finite real full double matrix [X]");
  const DenoiseSettings settings =
      readDenoiseSettings(call, IN_SETTINGS, "dydenoise2:badInput",
                          "denoise_dydenoise2 requires the settings Scales, Window and SIGMA [SETTINGS]", true, true);

  // Do the job.
  const int M = static_cast<int>(call.rows(IN_X));
  const int N = static_cast<int>(call.columns(IN_X));
  const double* X = call.realData(IN_X);
  double* Y = call.createOutput(OUT_Y, M, N);
  double* sigma = call.createOutput(OUT_SIGMA, 1, 1);
  bool noiseOk = true;
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        *sigma = denoiseInUnits(X, Y, static_cast<std::size_t>(M) * static_cast<std::size_t>(N), settings.sigma,
                                [&](const double* U, double level) {
                                  const double used =
                                      denoiseImage(U, Y, M, N, settings.J, level, settings.window, &noiseOk, stop,
                                                   settings.gsm ? DenoiseModel::kGsm : DenoiseModel::kBivariate);
                                  if (noiseOk && used > 0 && settings.iterations > 0)
                                    refine2d(U, Y, M, N, settings.J, noiseLevels(settings.J, 2, used).data(),
                                             settings.window, settings.iterations, stop);
                                  return used;
                                });
      },
      "dydenoise2:outOfMemory", "dydenoise2 could not obtain working memory.");
  // As the shrinkage refuses a noise level that overflows or vanishes, in
  // its name.
  if (!noiseOk) {
    call.nameMessages("dyshrink");
    call.fail("dyshrink:badInput", "dyshrink requires the noise levels > 0 of CHILD and, when given, of PARENT [NOISE].");
  }
}
}  // namespace

DY_HOST_ENTRY(denoise_dydenoise2, "dydenoise2", denoiseDydenoise2Gateway, OUTPUT_COUNT, INPUT_COUNT)
