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
