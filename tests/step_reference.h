// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Every numeric step on planes as a host holds them (column-major M x N
// arrays), either as the literal sums or as the production step: the one
// reference per step of the gateway tests, the Octave suite's reference
// program and the gateways' fuzz harnesses.

#include <vector>

// The steps of the plug-ins. A 1D step reads N samples of each input and
// writes N of each output; a 2D step M * N.
enum class Step { Decompose1d, Decompose2d, Reconstruct1d, Reconstruct2d };

struct StepShape {
  int inputs;   // planes, in the plug-in's order
  int outputs;  // in the plug-in's order
  bool twoDimensional;
};
StepShape shapeOf(Step step);

// The literal sums, in one form: each 1D step is composed of `convolve`
// calls, each 2D step is the form's own (row tables, as the oracle takes
// them; reconstruct2d's planes may be overwritten).
struct LiteralForm {
  void (*convolve)(const double* x, const double* F, double* y, int j, int N, int n);
  void (*decompose2d)(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                      int N);
  void (*reconstruct2d)(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL, double* const* VER_DETAIL,
                        int j, int M, int N);
};

// The literal reference of tests/oracle.h, whose cost grows with 2^j.
extern const LiteralForm kOracleForm;
// The same sums with the runs of inserted zeros taken in one step
// (fuzz/gap_reference.h, fuzz/gap_steps.h), for every scale up to 30.
extern const LiteralForm kGapForm;

using Planes = std::vector<std::vector<double>>;

// The outputs of `step` at the scale j on `inputs` (shapeOf(step).inputs
// planes of M x N, M taken as 1 by a 1D step), summed literally in `form`.
Planes literalStep(Step step, const LiteralForm& form, const Planes& inputs, int j, int M, int N);

// The same outputs from the production step, as the plug-ins compute them.
Planes productionStep(Step step, const Planes& inputs, int j, int M, int N);
