// cascade_dyinv1: the scales J-1 ... 0 of dyicascade1 in one call, the chain
// of dyinv1 (the published inverse) or of dyrec1 (the exact one, EXACT
// nonzero), J being the count of DETAIL rows. dyicascade1 checks and
// converts its arguments and calls it for J >= 1; every refusal of the
// chain is that of the plug-in it chains.
//   ARRAY_OUT = cascade_dyinv1(LOWPASS, DETAIL, EXACT)

#include "cascade/cascade.h"
#include "cascade/cascade_checks.h"
#include "exact/reconstruct_exact.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "inverse1d/reconstruct1d.h"

namespace {
enum Input { IN_LOWPASS, IN_DETAIL, IN_EXACT, INPUT_COUNT };
enum Output { OUT_ARRAY, OUTPUT_COUNT };

// The one-scale plug-in a chain repeats: its step and its refusals.
struct Chained {
  const char* name;
  InverseStep1d step;
  const char* badInputId;
  const char* notMatricesMessage;
  const char* tooLargeMessage;
  const char* badScaleId;
  const char* badScaleMessage;
  const char* outOfMemoryId;
  const char* outOfMemoryMessage;
};

const Chained kPublished = {"dyinv1",
                            reconstruct1d,
                            "dyinv1:badInput",
                            "dyinv1 requires full double matrices of two dimensions [LOWPASS DETAIL].",
                            "dyinv1 requires fewer than 2^31 rows and columns [LOWPASS].",
                            "dyinv1:badScale",
                            "dyinv1 requires a real scalar below 31 that is not NaN [SCALE].",
                            "dyinv1:outOfMemory",
                            "dyinv1 could not obtain working memory."};
const Chained kExact = {"dyrec1",
                        reconstructExact1d,
                        "dyrec1:badInput",
                        "dyrec1 requires full double matrices of two dimensions [LOWPASS DETAIL].",
                        "dyrec1 requires fewer than 2^31 rows and columns [LOWPASS].",
                        "dyrec1:badScale",
                        "dyrec1 requires a real scalar below 31 that is not NaN [SCALE].",
                        "dyrec1:outOfMemory",
                        "dyrec1 could not obtain working memory."};

void cascadeDyinv1Gateway(HostCall& call) {
  // Check the arguments.
  if (call.outputCount() > OUTPUT_COUNT || call.inputCount() != INPUT_COUNT || !call.isNumeric(IN_EXACT) ||
      call.elementCount(IN_EXACT) != 1)
    call.fail("dyicascade1:badInput",
              "cascade_dyinv1 is called by dyicascade1 with its arguments [LOWPASS DETAIL EXACT]");
  const Chained& chained = call.scalar(IN_EXACT) != 0 ? kExact : kPublished;
  call.nameMessages(chained.name);
  if (call.dimensionCount(IN_LOWPASS) != 2 || call.rows(IN_LOWPASS) != 1 || call.dimensionCount(IN_DETAIL) != 2 ||
      call.columns(IN_DETAIL) != call.columns(IN_LOWPASS) || call.rows(IN_DETAIL) == 0)
    call.fail("dyicascade1:badInput", "dyicascade1 requires a row LOWPASS and one DETAIL row of its length per scale");
  // As the chain's first call of the plug-in refuses its planes and its scale.
  if (!isFullDoubleMatrix(call, IN_LOWPASS) || !isFullDoubleMatrix(call, IN_DETAIL))
    call.fail(chained.badInputId, chained.notMatricesMessage);
  if (!sizesFitInt(call, IN_LOWPASS)) call.fail(chained.badInputId, chained.tooLargeMessage);
  if (call.rows(IN_DETAIL) >= 32) call.fail(chained.badScaleId, chained.badScaleMessage);

  // Do the job.
  const int J = static_cast<int>(call.rows(IN_DETAIL));
  const int N = static_cast<int>(call.columns(IN_LOWPASS));
  const double* lowpass = call.realData(IN_LOWPASS);
  const double* detail = call.realData(IN_DETAIL);
  double* arrayOut = call.createOutput(OUT_ARRAY, 1, N);
  const StopCheck stop = call.stopCheck();
  runStep(
      call, [&] { icascade1d(chained.step, arrayOut, lowpass, detail, J, N, stop); }, chained.outOfMemoryId,
      chained.outOfMemoryMessage);
}
}  // namespace

DY_HOST_ENTRY(cascade_dyinv1, "dyinv1", cascadeDyinv1Gateway)
