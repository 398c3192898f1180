#pragma once

// One inverse scale of an M x N matrix. The three planes are row tables
// (element (r, c) is plane[r][c]); each is overwritten with itself filtered
// along its rows, then along its columns:
//   HOR_DETAIL  filterK7 along rows, filterL7 along columns;
//   VER_DETAIL  filterL7 along rows, filterK7 along columns;
//   LOWPASS     filterH7 along both.
// ARRAY_OUT (column-major, element (r, c) at r + c * M) then receives
// (HOR_DETAIL + LOWPASS) + VER_DETAIL element by element.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void reconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL, double* const* VER_DETAIL,
                   int j, int M, int N);

// ARRAY_OUT as reconstruct2d gives it, bit for bit, from the three planes
// given as the host holds them (column-major M x N arrays, only read). For
// finite planes each output column is formed on its own: the row filters are
// weighted sums of whole columns, the column filters one convolution each,
// with O(M) scratch. Planes with an infinite or NaN element take the
// row-table route.
void reconstruct2dColumnMajor(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                              const double* VER_DETAIL, int j, int M, int N);
