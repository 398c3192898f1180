// SPDX-License-Identifier: BSD-3-Clause
#include "tests/step_reference.h"

#include "core/filters.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "fuzz/gap_reference.h"
#include "fuzz/gap_steps.h"
#include "inverse1d/reconstruct1d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/oracle.h"
#include "tests/samples.h"

// The members stand in the order of LiteralForm: convolve, decompose2d, reconstruct2d. The extern
// declarations in the header give these constants external linkage, which a namespace-scope const
// would otherwise lack.
const LiteralForm kOracleForm{oracleAtrousConvolve, oracleDecompose2d, oracleReconstruct2d};
const LiteralForm kGapForm{gapReferenceConvolve, gapDecompose2d, gapReconstruct2d};

// Fixes the length and order of the plane lists: literalStep and productionStep index their inputs
// and outputs by these counts without checking them.
StepShape shapeOf(Step step) {
  switch (step) {
    case Step::Decompose1d:
      return {1, 2, false};
    case Step::Decompose2d:
      return {1, 3, true};
    case Step::Reconstruct1d:
      return {2, 1, false};
    case Step::Reconstruct2d:
      return {3, 1, true};
  }
  // Reached only by a value outside the enumerators; emptyOutputs then makes no planes.
  return {0, 0, false};
}

namespace {

// A 1D step counts M as 1 whatever the caller passes. The planes start as zeros, and the cast
// makes the product a size_t.
Planes emptyOutputs(Step step, int M, int N) {
  const std::size_t count = static_cast<std::size_t>(shapeOf(step).twoDimensional ? M : 1) * N;
  return Planes(shapeOf(step).outputs, std::vector<double>(count));
}

}  // namespace

// The 1D steps are put together here from the form's convolve. The 2D steps go to the form's own
// functions through row tables, with the outputs staying column-major.
Planes literalStep(Step step, const LiteralForm& form, const Planes& inputs, int j, int M, int N) {
  Planes out = emptyOutputs(step, M, N);
  switch (step) {
    case Step::Decompose1d:
      // LOWPASS = filterH5 on the signal, DETAIL = filterG5 on it.
      form.convolve(inputs[0].data(), filterH5, out[0].data(), j, N, kSlots5);
      form.convolve(inputs[0].data(), filterG5, out[1].data(), j, N, kSlots5);
      break;
    case Step::Reconstruct1d: {
      // filterK7 on DETAIL plus filterH7 on LOWPASS, in that order.
      std::vector<double> fromDetail(N), fromLowpass(N);
      // inputs[1] is DETAIL and inputs[0] LOWPASS. Each result gets its own buffer because the
      // oracle's convolution clears its output before summing.
      form.convolve(inputs[1].data(), filterK7, fromDetail.data(), j, N, kSlots7);
      form.convolve(inputs[0].data(), filterH7, fromLowpass.data(), j, N, kSlots7);
      for (int k = 0; k < N; ++k) out[0][k] = fromDetail[k] + fromLowpass[k];
      break;
    }
    case Step::Decompose2d: {
      // Copies the column-major plane into rows: with M = 2, element (1, 2) comes from index 1 + 2
      // * 2 = 5.
      TestRows X(M, N, inputs[0]);
      form.decompose2d(X.rows(), out[0].data(), out[1].data(), out[2].data(), j, M, N);
      break;
    }
    case Step::Reconstruct2d: {
      // These are copies, so a form that filters its planes in place leaves the caller's inputs
      // unchanged.
      TestRows lowpass(M, N, inputs[0]), horDetail(M, N, inputs[1]), verDetail(M, N, inputs[2]);
      form.reconstruct2d(out[0].data(), lowpass.rows(), horDetail.rows(), verDetail.rows(), j, M, N);
      break;
    }
  }
  return out;
}

// Hands the column-major planes straight to the production functions. Mind the argument order: the
// forward steps take their input first, the inverse steps their output first.
Planes productionStep(Step step, const Planes& inputs, int j, int M, int N) {
  Planes out = emptyOutputs(step, M, N);
  switch (step) {
    case Step::Decompose1d:
      decompose1d(inputs[0].data(), out[0].data(), out[1].data(), j, N);
      break;
    case Step::Reconstruct1d:
      reconstruct1d(out[0].data(), inputs[0].data(), inputs[1].data(), j, N);
      break;
    case Step::Decompose2d:
      decompose2d(inputs[0].data(), out[0].data(), out[1].data(), out[2].data(), j, M, N);
      break;
    case Step::Reconstruct2d:
      reconstruct2d(out[0].data(), inputs[0].data(), inputs[1].data(), inputs[2].data(), j, M, N);
      break;
  }
  return out;
}
