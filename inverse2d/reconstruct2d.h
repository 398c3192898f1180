// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One inverse scale of an M x N matrix, from the three planes as the host
// holds them: column-major M x N arrays (element (r, c) at r + c * M), only
// read. Each plane is filtered along its rows, then along its columns, with
// its frames of kInverse2d (core/scheme.h), every filtering what
// atrousConvolve gives on that row or column, bit for bit, NaNs included.
// ARRAY_OUT (column-major M x N, aliasing no plane) then receives
// (HOR_DETAIL + LOWPASS) + VER_DETAIL of the filtered planes, element by
// element.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void reconstruct2d(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, int j,
                   int M, int N);

// reconstruct2d with the output columns first ... last - 1 alone (0 <= first
// <= last <= N) formed, into ARRAY_OUT of M x (last - first): the columns
// reconstruct2d gives there, bit for bit. For a tile's window, of which only
// the columns that the next scale reads are kept.
void reconstruct2dColumns(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL,
                          int j, int M, int N, int first, int last);
