// SPDX-License-Identifier: BSD-3-Clause
// denoise_dydenoise1: the whole of dydenoise1's 'exact' and 'lsq' methods for one signal
// in one call (denoise/denoise_chain.h), from the forward cascade and the
// noise level to the exact inverse. dydenoise1 checks its arguments and calls it
// with a nonempty row; the work is done in units where its largest magnitude
// is in (1/2, 1].
//   [Y, SIGMA] = denoise_dydenoise1(X, SETTINGS)
// SETTINGS: struct('Scales', J, 'Window', W, 'SIGMA', S or []) and
// optionally 'Iterations', K: for 'lsq', K steps of conjugate gradients after
// the exact inverse (denoise/denoise_lsq.h; 0 or absent: none); SIGMA is the
// noise level used, in X's units (0: Y is X).

#include "denoise/denoise_chain.h"
#include "denoise/denoise_lsq.h"
#include "denoise/denoise_settings.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"

namespace {
enum Input { IN_X, IN_SETTINGS, INPUT_COUNT };
enum Output { OUT_Y, OUT_SIGMA, OUTPUT_COUNT };

void denoiseDydenoise1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT)
    call.fail("dydenoise1:badInput", "denoise_dydenoise1 is called by dydenoise1 with its arguments [X SETTINGS]");
  if (!isFullDoubleMatrix(call, IN_X) || call.isComplex(IN_X) || !sizesFitInt(call, IN_X) || call.rows(IN_X) != 1 ||
      call.elementCount(IN_X) == 0 || !allFiniteInput(call, IN_X))
    call.fail("dydenoise1:badInput", "denoise_dydenoise1 requires a nonempty finite real full double row [X]");
  const DenoiseSettings settings =
      readDenoiseSettings(call, IN_SETTINGS, "dydenoise1:badInput",
                          "denoise_dydenoise1 requires the settings Scales, Window and SIGMA [SETTINGS]", false, true);

  // Do the job.
  const int N = static_cast<int>(call.columns(IN_X));
  const double* x = call.realData(IN_X);
  double* y = call.createOutput(OUT_Y, 1, N);
  double* sigma = call.createOutput(OUT_SIGMA, 1, 1);
  bool noiseOk = true;
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        *sigma = denoiseInUnits(x, y, static_cast<std::size_t>(N), settings.sigma, [&](const double* u, double level) {
          const double used = denoise1d(u, y, N, settings.J, level, settings.window, &noiseOk, stop);
          if (noiseOk && used > 0 && settings.iterations > 0)
            refine1d(u, y, N, settings.J, noiseLevels(settings.J, 1, used).data(), settings.window, settings.iterations,
                     stop);
          return used;
        });
      },
      "dydenoise1:outOfMemory", "dydenoise1 could not obtain working memory.");
  // As the shrinkage refuses a noise level that overflows or vanishes, in
  // its name.
  if (!noiseOk) {
    call.nameMessages("dyshrink");
    call.fail("dyshrink:badInput", "dyshrink requires the noise levels > 0 of CHILD and, when given, of PARENT [NOISE].");
  }
}
}  // namespace

DY_HOST_ENTRY(denoise_dydenoise1, "dydenoise1", denoiseDydenoise1Gateway, OUTPUT_COUNT, INPUT_COUNT)
