// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One forward scale of an M x N matrix. X is a column-major M x N array
// (element (r, c) at r + c * M), as the host holds it, only read. The three
// planes are column-major M x N arrays too, every element written: X
// filtered with their frames of kForward2d (core/scheme.h), along each row
// (the second index), then along each column of that:
//   HOR_DETAIL  along the rows only;
//   VER_DETAIL  along the columns only;
//   LOWPASS     along both.
// Every filtering gives what atrousConvolve gives on that row or column, bit
// for bit, NaNs included.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void decompose2d(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M, int N);

// decompose2d with the detail planes formed in the columns detailFirst ...
// detailLast - 1 alone (0 <= detailFirst <= detailLast <= N), into
// HOR_DETAIL and VER_DETAIL of M x (detailLast - detailFirst): the columns
// decompose2d gives there, bit for bit. For a tile's window, of which only
// the tile's details are kept.
void decompose2dDetailColumns(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                              int N, int detailFirst, int detailLast);
