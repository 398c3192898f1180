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
void reconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL,
                   double* const* VER_DETAIL, int j, int M, int N);
