#pragma once

// One forward scale of an M x N matrix. X is a row table (element (r, c) is
// X[r][c]), only read. The three planes are column-major M x N arrays
// (element (r, c) at r + c * M), every element written:
//   HOR_DETAIL  filterG5 along each row (the second index) of X;
//   VER_DETAIL  filterG5 along each column (the first index) of X;
//   LOWPASS     filterH5 along each row of X, then along each column of that.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void decompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M, int N);

// The same planes, bit for bit, from X given as the host holds it: a
// column-major M x N array (element (r, c) at r + c * M), only read. For a
// finite X every plane is formed a column at a time: filtering along the rows
// is, for a whole column of outputs, a weighted sum of whole columns of X
// (mirrored at the left and right), so nothing is transposed and the scratch
// is O(M). An X with an infinite or NaN element takes the row-table route,
// which restores the NaNs that such a sample makes along its row.
void decompose2dColumnMajor(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                            int N);
