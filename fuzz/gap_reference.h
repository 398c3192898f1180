// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The literal dilated convolution for scales whose full sum the literal
// reference cannot afford.
//
// Every output sample is the same sum, term by term in the same order, as
// the literal reference forms it: one term per position of the dilated
// frame, the sample read through the mirror continued with period 2N. Only
// the runs of inserted zeros between two slots are taken in one step. Such a
// term adds sample * 0.0 to the sum: for a finite sample that is a signed
// zero, which leaves the sum unchanged (the sum starts at +0.0 and, rounding
// to nearest, can never become -0.0); an infinite or NaN sample makes the sum
// NaN for good. So a run changes the sum only when it holds a non-finite
// sample, and then to NaN.
//
// Cost per sample: n * min(2^j, 2N), whatever j is.
void gapReferenceConvolve(const double* x, const double* F, double* y, int j, int N, int n);
