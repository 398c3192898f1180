// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One inverse scale of a signal of N doubles, with the frames of kInverse1d
// (core/scheme.h):
//   ARRAY_OUT[k] = (DETAIL filtered)[k] + (LOWPASS filtered)[k],
// each filtering one call of atrousConvolve, each sum one rounded addition in
// that order. LOWPASS and DETAIL are only read; ARRAY_OUT must alias neither.
// Away from the borders it undoes decompose1d at the same scale, to within
// the precision of the 0.054685 slots of filterK7.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void reconstruct1d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N);
