#pragma once

#include <cstddef>

// The inner loops of the filtering, one set per instruction set (see
// kernel_path.h). weightedSum writes, for 0 <= k < length,
//
//   out[k] = (...((+0.0 + c[0]*s[0][k]) + c[1]*s[1][k]) + ...) + c[count-1]*s[count-1][k]
//
// one rounded multiply and one rounded add per term, in the order of the
// sources, never fused. count is 0 ... 7; out overlaps no source.
// allFinite tells whether x[0 ... length) holds no infinity and no NaN.
// transposeRuns16 moves 16 runs of length doubles (run i at runs + i * stride)
// across: out[c * outStride + i] = runs[i * stride + c]; the bits unchanged.

namespace baselineKernels {
void weightedSum(const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length);
bool allFinite(const double* x, std::ptrdiff_t length);
void transposeRuns16(const double* runs, std::ptrdiff_t stride, std::ptrdiff_t length, double* out,
                     std::ptrdiff_t outStride);
}  // namespace baselineKernels

namespace avx2Kernels {
void weightedSum(const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length);
bool allFinite(const double* x, std::ptrdiff_t length);
void transposeRuns16(const double* runs, std::ptrdiff_t stride, std::ptrdiff_t length, double* out,
                     std::ptrdiff_t outStride);
}  // namespace avx2Kernels
