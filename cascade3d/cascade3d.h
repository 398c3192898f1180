// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Several scales of a 3-D array in one call, as cascade/cascade.h does for
// signals and matrices: the chain of one-scale steps that dycascade3 and
// dyicascade3 stand for, with the same steps on the same arrays, so every
// result is that chain's bit for bit. Arrays are column-major M x N x P
// volumes; a stack of J of them holds the volume of scale j at j * M * N * P.
// Between scales each asks stop whether to go on and throws StopRequested if
// not; each may throw std::bad_alloc. Either way it holds nothing afterwards
// and its outputs are partly written. Outputs never alias inputs.

#include "core/stop_check.h"

// decompose3d at the scales 0 ... J-1, each on the LOWPASS of the one
// before: DETAIL1, DETAIL2 and DETAIL3 are stacks of J volumes, each of
// which may be null (not kept: the chain writes it to scratch); LOWPASS is
// the LOWPASS of scale J-1. Contract: 1 <= J <= kMaxScale + 1.
void cascade3d(const double* X, double* LOWPASS, double* DETAIL1, double* DETAIL2, double* DETAIL3, int J, int M, int N,
               int P, const StopCheck& stop);

// reconstructExact3d at the scales J-1 ... 0: scale J-1 on LOWPASS and the
// volumes of that scale in the stacks, every later scale on the result of
// the one before; ARRAY_OUT is the result of scale 0.
// Contract: 1 <= J <= kMaxScale + 1.
void icascade3d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL1, const double* DETAIL2,
                const double* DETAIL3, int J, int M, int N, int P, const StopCheck& stop);
