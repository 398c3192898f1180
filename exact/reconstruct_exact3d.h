// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The exact left inverse of decompose3d (forward3d/decompose3d.h) at the
// scale j: for its four M x N x P outputs it returns the input to within a
// few units in the last place of its largest magnitude, at every element,
// borders included, for every size (1 along any dimension) and every scale
// 0 ... kMaxScale. With R_k the exact 1D inverse along dimension k
// (exact/exact_axis.h) and H_k the forward smoothing along it, it is the
// nesting
//   ARRAY_OUT = R_1(R_2(R_3(LOWPASS, H_1 H_2 DETAIL3), H_1 DETAIL2), DETAIL1),
// each operator along its dimension exact for the forward's own planes (the
// operators along different dimensions commute). Arrays are column-major
// (element (r, c, p) at r + c * M + p * M * N); inputs are only read and no
// output aliases an input. Non-finite coefficients spread as the 1D inverse
// spreads them along each dimension; nothing fails on them. For j < 0
// ARRAY_OUT is NaN everywhere (the forward maps every finite input to zero).
// The slabs of the steps along dimensions 1 and 2 go through parallelFor.
// Scratch: one array of M * N * P doubles and two slabs per range.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void reconstructExact3d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL1, const double* DETAIL2,
                        const double* DETAIL3, int j, int M, int N, int P);
