// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Exact left inverses of the forward steps: for the outputs of decompose1d
// and decompose2d at the scale j they return the input to within a few units
// in the last place of its largest magnitude, at every sample, borders
// included, for every size and every scale 0 ... kMaxScale (also where 2^j
// exceeds the size and the mirror continues with period 2N).
//
// Along each axis the coefficients are continued with the centre of symmetry
// -(1 + d')/2, d' = 2^j mod 2N; away from the positions that leaves
// undetermined the perfect-reconstruction synthesis (filterH7, filterK7 and
// filterL7 with 7/128 in the place of 0.054685) is exact, next to them a
// one-sided formula, and d' = 0 and d' = N have closed forms. Where
// 3 |shift| > N (shift = d' or d' - 2N, whichever is smaller in magnitude) no
// sample is far enough from them, and the axis is solved as a whole: the
// normal equations split into cyclic banded systems, one per cycle of the
// spacing, solved by Cholesky.
//
// Non-finite coefficients: the local formulas confine an infinite or NaN
// coefficient to the samples whose taps reach it (at most 11 per axis, at
// most 11 x 11 in 2D); an axis solved as a whole spreads it over the samples
// of its cycle (in 2D over those rows or columns). Nothing is refused and
// nothing fails on them.
//
// Planes are column-major (element (r, c) at r + c * M); inputs are only
// read, and no output aliases an input. For j < 0 the forward maps every
// finite input to zero, which leaves nothing to rebuild: ARRAY_OUT is NaN
// everywhere. Contract: j <= kMaxScale. Work O(1) per sample and scratch O(size)
// whatever j is. Throws std::bad_alloc, holding nothing afterwards.

// Inverse of decompose1d: N samples each.
void reconstructExact1d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N);

// Inverse of decompose2d: M x N planes. With R the exact 1D inverse, H the
// forward smoothing and a subscript for the axis it acts along, this is the
// mean of the two orders
//   R_rows(R_columns(LOWPASS, H_rows VER_DETAIL), HOR_DETAIL) and
//   R_columns(R_rows(LOWPASS, H_columns HOR_DETAIL), VER_DETAIL),
// which treats both detail planes alike and equals the perfect-reconstruction
// synthesis wherever both axes use it.
void reconstructExact2d(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL,
                        int j, int M, int N);
