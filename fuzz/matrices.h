// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tests/samples.h"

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

// A row table for the numeric steps, each row its own heap block.
using Rows = TestRows;

}  // namespace fuzz
