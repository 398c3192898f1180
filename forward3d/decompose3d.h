// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One forward scale of an M x N x P array. X is column-major (element
// (r, c, p) at r + c * M + p * M * N), as the host holds it, only read. The
// four planes are arrays of the same shape, every element written: X
// filtered with their frames of kForward3d (core/scheme.h), one dimension at
// a time, each filtering the 1D step's filter along every line of that
// dimension:
//   DETAIL1  filterG5 along dimension 1 alone;
//   DETAIL2  filterG5 along dimension 2 alone;
//   DETAIL3  filterG5 along dimension 3 alone;
//   LOWPASS  filterH5 along dimension 3, then along dimension 2 of that,
//            then along dimension 1 of that.
// Every filtering gives what atrousConvolve gives on that line, bit for bit,
// NaNs included. The slabs (the M x N pages) of the outputs are formed
// independently of each other, through parallelFor.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void decompose3d(const double* X, double* LOWPASS, double* DETAIL1, double* DETAIL2, double* DETAIL3, int j, int M,
                 int N, int P);
