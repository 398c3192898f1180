#pragma once

#include <memory>

// M rows of N doubles, each row a separate heap block; element (r, c) is
// element c of row r. The table is taken first and the rows 0 ... M - 1 after
// it; they are released rows first, then the table. Ownership is RAII, so a
// std::bad_alloc part way through leaves nothing allocated.
class RowTable {
 public:
  RowTable(int M, int N);
  ~RowTable();
  RowTable(const RowTable&) = delete;
  RowTable& operator=(const RowTable&) = delete;

  double* const* rows() { return table_.get(); }
  const double* const* rows() const { return table_.get(); }
  double* row(int r) { return table_[r]; }

  // Fills the table from a column-major M x N matrix (element (r, c) at
  // r + c * M), column by column, rows inside each column.
  void fillFromColumnMajor(const double* data);

 private:
  int M_;
  int N_;
  std::unique_ptr<double*[]> table_;
};
