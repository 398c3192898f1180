#pragma once

// One forward scale of an M x N matrix. X is a column-major M x N array
// (element (r, c) at r + c * M), as the host holds it, only read. The three
// planes are column-major M x N arrays too, every element written:
//   HOR_DETAIL  filterG5 along each row (the second index) of X;
//   VER_DETAIL  filterG5 along each column (the first index) of X;
//   LOWPASS     filterH5 along each row of X, then along each column of that.
// Every filtering gives what atrousConvolve gives on that row or column, bit
// for bit, NaNs included.
// Contract: j <= kMaxScale. Throws std::bad_alloc, holding nothing afterwards.
void decompose2d(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M, int N);
