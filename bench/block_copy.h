#pragma once

// A route for the gateways' fill of a row table, measured beside it in
// dy_bench: copies a column-major M x N matrix (element (r, c) at r + c * M) into M
// separate rows of N doubles (element (r, c) at rows[r][c]), the same values
// in the same places as an element-by-element copy, but a block of columns
// at a time, so that each row receives a run of contiguous doubles and each
// column is read as a stream.
void copyColumnMajorIntoRows(const double* data, double* const* rows, int M, int N);
