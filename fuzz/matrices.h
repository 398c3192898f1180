#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace fuzz {

// A row table for the numeric steps: M rows of N doubles, each its own heap
// block of exactly N doubles, so that a read or write past a row's end is
// caught by the address sanitizer.
class Rows {
 public:
  // From the samples of a column-major M x N matrix.
  Rows(int M, int N, const std::vector<double>& columnMajor) : M_(M), N_(N), rows_(M), pointers_(M) {
    for (int r = 0; r < M; ++r) {
      rows_[r].reset(new double[N]);
      pointers_[r] = rows_[r].get();
      for (int c = 0; c < N; ++c) rows_[r][c] = columnMajor[r + static_cast<std::size_t>(c) * M];
    }
  }

  Rows(const Rows& other) : Rows(other.M_, other.N_, other.columnMajor()) {}
  Rows& operator=(const Rows&) = delete;

  double* const* rows() { return pointers_.data(); }

  std::vector<double> columnMajor() const {
    std::vector<double> a(static_cast<std::size_t>(M_) * N_);
    for (int r = 0; r < M_; ++r)
      for (int c = 0; c < N_; ++c) a[r + static_cast<std::size_t>(c) * M_] = rows_[r][c];
    return a;
  }

 private:
  int M_;
  int N_;
  std::vector<std::unique_ptr<double[]>> rows_;
  std::vector<double*> pointers_;
};

}  // namespace fuzz
