// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include "core/scale.h"  // kMaxScale, tapSpacing

// Filters the signal x (N doubles) with the frame F (n slots, 1 <= n <= 7, odd)
// dilated to scale j, with mirrored borders, into y (N doubles, y != x).
//
// y[k] is the sum over the slots of F[i] * xm(k + ((n - 1) / 2 - i) * 2^j),
// each product rounded, added in slot order to a sum that starts at +0.0.
// xm is the signal mirrored with its edge samples repeated, continued with
// period 2N, so every scale j <= kMaxScale is served at every length; a scale
// too large for the length reads the mirror several periods out. An infinite
// or NaN sample that meets a zero slot or one of the zeros between the taps
// makes that output NaN, as a full sum over the dilated frame would.
// For j < 0 the spacing is 0 and y[k] = x[k] * F[n - 1] + 0.0.
//
// Contract: j <= kMaxScale, N >= 0. Work is O(n) per sample and memory O(N),
// whatever j is. Throws std::bad_alloc when scratch memory cannot be had,
// holding nothing afterwards.
void atrousConvolve(const double* x, const double* F, double* y, int j, int N, int n);
