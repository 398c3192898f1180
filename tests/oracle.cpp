// SPDX-License-Identifier: BSD-3-Clause
#include "tests/oracle.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/filters.h"

namespace {

// The mirrored signal continued with period 2N.
double mirrored(const double* x, std::int64_t N, std::int64_t p) {
  // The remainder of a negative p is zero or negative in C++, so the next line brings it into
  // 0..2N-1. N must be at least 1.
  std::int64_t q = p % (2 * N);
  if (q < 0) q += 2 * N;
  // The second half of the period runs backwards, so a border sample is read twice in a row. With
  // N = 4, p = 4 gives x[3] again, and p = -1 becomes q = 7 and gives x[0].
  return q < N ? x[q] : x[2 * N - 1 - q];
}

}  // namespace

// Sums in a fixed order from +0.0, one product per position of the dilated filter, inserted zeros
// included. An infinite or NaN sample under a zero therefore makes the output NaN. An empty signal
// (N = 0) writes nothing.
void oracleAtrousConvolve(const double* x, const double* F, double* y, int j, int N, int n) {
  // 1. d = 2.0^j truncated toward zero.
  const int d = static_cast<int>(std::pow(2.0, j));
  // 2. E (3N doubles) and D (L doubles).
  std::vector<double> E(3 * static_cast<std::size_t>(N));
  // A negative j makes d = 0, hence L = 1 and c = 0: one coefficient applied to the sample itself.
  const std::int64_t L = static_cast<std::int64_t>(d) * (n - 1) + 1;
  std::vector<double> D(static_cast<std::size_t>(L));
  // 3. The signal in the middle third, its reversal in each outer third.
  for (int i = 0; i < N; ++i) {
    // For x = {1, 2, 3, 4} the three lines build 4 3 2 1 | 1 2 3 4 | 4 3 2 1.
    E[N + i] = x[i];
    E[3 * N - 1 - i] = x[i];
    E[N - 1 - i] = x[i];
  }
  // 4. The dilated filter.
  for (std::int64_t t = 0; t < L; ++t) D[t] = 0.0;
  // With d = 0 every slot lands on D[0] and the last one written, F[n - 1], remains.
  for (int i = 0; i < n; ++i) D[static_cast<std::int64_t>(i) * d] = F[i];
  // 5. Centring offset.
  const std::int64_t c = static_cast<std::int64_t>(d) * ((n - 1) / 2);
  // 6. One sum per output over every position of D. Within the limit (c <= N)
  // the samples come from E as written; beyond it from the continued mirror,
  // over all L positions.
  for (std::int64_t k = 0; k < N; ++k) {
    y[k] = 0.0;
    if (c <= N) {
      // The bound keeps the index N + c + k - t from going below zero, and c <= N keeps it at or
      // under 3N - 1. For odd n, L is 2c + 1 when d > 0 and the bound cuts nothing. With N = 4, j
      // = 1, n = 5, c is 4 and output 0 reads E[8] down to E[0].
      const std::int64_t m = std::min<std::int64_t>(L, N + c + k + 1);
      for (std::int64_t t = 0; t < m; ++t) {
        const double product = E[N + c + k - t] * D[t];
        y[k] = product + y[k];
      }
    } else {
      for (std::int64_t t = 0; t < L; ++t) {
        const double product = mirrored(x, N, k + c - t) * D[t];
        y[k] = product + y[k];
      }
    }
  }
}

// Both passes read the copy S, so an output that shares storage with x cannot disturb the second
// pass.
void oracleDecompose1d(const double* x, double* LOWPASS, double* DETAIL, int j, int N) {
  std::vector<double> S(x, x + N);
  std::vector<double> R(N);
  oracleAtrousConvolve(S.data(), filterG5, R.data(), j, N, 5);
  for (int i = 0; i < N; ++i) DETAIL[i] = R[i];
  oracleAtrousConvolve(S.data(), filterH5, R.data(), j, N, 5);
  for (int i = 0; i < N; ++i) LOWPASS[i] = R[i];
}

// Reads X by rows and writes column-major planes. HOR_DETAIL is filtered along the rows only,
// VER_DETAIL along the columns only, and LOWPASS along the rows and then the columns.
void oracleDecompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                       int N) {
  std::vector<double> rowBuffer(N), columnBuffer(M), rowResult(N), columnResult(M);
  // As a size_t it keeps the products c * rows out of int arithmetic.
  const std::size_t rows = M;
  for (int r = 0; r < M; ++r) {
    for (int c = 0; c < N; ++c) rowBuffer[c] = X[r][c];
    oracleAtrousConvolve(rowBuffer.data(), filterG5, rowResult.data(), j, N, 5);
    for (int c = 0; c < N; ++c) HOR_DETAIL[r + c * rows] = rowResult[c];
    oracleAtrousConvolve(rowBuffer.data(), filterH5, rowResult.data(), j, N, 5);
    for (int c = 0; c < N; ++c) LOWPASS[r + c * rows] = rowResult[c];
  }
  for (int c = 0; c < N; ++c) {
    // Taken from X, not from the row-filtered LOWPASS.
    for (int r = 0; r < M; ++r) columnBuffer[r] = X[r][c];
    oracleAtrousConvolve(columnBuffer.data(), filterG5, columnResult.data(), j, M, 5);
    for (int r = 0; r < M; ++r) VER_DETAIL[r + c * rows] = columnResult[r];
    // By now the first loop has filtered every row of LOWPASS, which this pass needs. The column
    // goes through a buffer, so it can be replaced in place.
    for (int r = 0; r < M; ++r) columnBuffer[r] = LOWPASS[r + c * rows];
    oracleAtrousConvolve(columnBuffer.data(), filterH5, columnResult.data(), j, M, 5);
    for (int r = 0; r < M; ++r) LOWPASS[r + c * rows] = columnResult[r];
  }
}

// Filters the three input planes in place, so the caller's rows are overwritten, and then adds
// them up.
void oracleReconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL,
                         double* const* VER_DETAIL, int j, int M, int N) {
  std::vector<double> rowBuffer(N), columnBuffer(M), rowResult(N), columnResult(M);
  auto rowPass = [&](double* const* plane, const double* frame, int r) {
    for (int c = 0; c < N; ++c) rowBuffer[c] = plane[r][c];
    oracleAtrousConvolve(rowBuffer.data(), frame, rowResult.data(), j, N, 7);
    for (int c = 0; c < N; ++c) plane[r][c] = rowResult[c];
  };
  auto columnPass = [&](double* const* plane, const double* frame, int c) {
    for (int r = 0; r < M; ++r) columnBuffer[r] = plane[r][c];
    oracleAtrousConvolve(columnBuffer.data(), frame, columnResult.data(), j, M, 7);
    for (int r = 0; r < M; ++r) plane[r][c] = columnResult[r];
  };
  // All row passes must finish before the first column pass, since a column takes one element from
  // every row.
  for (int r = 0; r < M; ++r) {
    rowPass(HOR_DETAIL, filterK7, r);
    rowPass(VER_DETAIL, filterL7, r);
    rowPass(LOWPASS, filterH7, r);
  }
  for (int c = 0; c < N; ++c) {
    columnPass(HOR_DETAIL, filterL7, c);
    columnPass(VER_DETAIL, filterK7, c);
    columnPass(LOWPASS, filterH7, c);
  }
  const std::size_t rows = M;
  // The grouping is part of the reference: floating-point addition is not associative, and another
  // order can change the last bit.
  for (int r = 0; r < M; ++r)
    for (int c = 0; c < N; ++c) ARRAY_OUT[r + c * rows] = (HOR_DETAIL[r][c] + LOWPASS[r][c]) + VER_DETAIL[r][c];
}

// Needs no storage for the dilated filter or the extended signal: each coefficient is worked out
// from its position, so one output of a long signal can be checked alone.
double oracleAtrousSample(const double* x, const double* F, long long k, int j, int N, int n) {
  const std::int64_t d = static_cast<std::int64_t>(std::pow(2.0, j));
  const std::int64_t L = d * (n - 1) + 1;
  const std::int64_t c = d * ((n - 1) / 2);
  double sum = 0.0;
  for (std::int64_t t = 0; t < L; ++t) {
    double coefficient = 0.0;
    // Tested first, because t % d would divide by zero. It picks the same slot that
    // oracleAtrousConvolve leaves in D[0].
    if (d == 0) {
      coefficient = F[n - 1];
    } else if (t % d == 0) {
      // At j = 2, d is 4: position 8 takes F[2], while position 9 keeps the coefficient 0.0.
      coefficient = F[t / d];
    }
    const double product = mirrored(x, N, k + c - t) * coefficient;
    sum = product + sum;
  }
  return sum;
}
