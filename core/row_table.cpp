/*
 * Keeps a matrix as separately allocated rows, copied in from one column-major block.
 */
#include "core/row_table.h"

#include <cstddef>

RowTable::RowTable(int M, int N) : M_(M), N_(N), table_(new double*[M > 0 ? M : 0]()) {
  try {
    for (int r = 0; r < M_; ++r) table_[r] = new double[N_ > 0 ? N_ : 0];
  } catch (...) {
    // A constructor that throws gets no destructor call, so the rows are freed here; table_
    // releases itself.
    for (int r = 0; r < M_; ++r) delete[] table_[r];  // unset rows are null
    throw;
  }
}

RowTable::~RowTable() {
  for (int r = 0; r < M_; ++r) delete[] table_[r];
}

void RowTable::fillFromColumnMajor(const double* data) {
  if (M_ <= 0 || N_ <= 0) return;  // an empty matrix may have no data at all
  const std::size_t stride = static_cast<std::size_t>(M_);
  for (int c = 0; c < N_; ++c) {
    // The offset is formed in size_t, since c * M_ can exceed an int.
    const double* column = data + static_cast<std::size_t>(c) * stride;
    for (int r = 0; r < M_; ++r) table_[r][c] = column[r];
  }
}
