#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"

namespace fuzz {

// Scale and size of a case of a 2D step: scale (1 byte, -40 ... 30), rows and
// columns (1 byte each, 0 ... 79). literal tells whether the literal step,
// making callsPerLine kernel calls of n slots for every row and every
// column, fits the budget; where it does not, rows and columns are cut to
// kLargestGapSide for the gap-skipping form of the step.
struct MatrixCase {
  int j;
  int M;
  int N;
  bool literal;
  std::string what() const { return "j=" + std::to_string(j) + " M=" + std::to_string(M) + " N=" + std::to_string(N); }
};

constexpr int kLargestGapSide = 24;

inline MatrixCase readMatrixCase(InputReader& in, int callsPerLine, int n) {
  MatrixCase c;
  c.j = readScale(in);
  c.M = in.byte() % 80;
  c.N = in.byte() % 80;
  // Every call of the literal kernel also lays out the whole dilated frame,
  // so a call of length 0 costs as much as one of length 1.
  const long long cost = callsPerLine * (c.M * (c.N + 1LL) + c.N * (c.M + 1LL)) * termsPerSample(c.j, n);
  c.literal = cost <= kReferenceBudget;
  if (!c.literal) {
    c.M = std::min(c.M, kLargestGapSide);
    c.N = std::min(c.N, kLargestGapSide);
  }
  return c;
}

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
