// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>

#include "core/kernel_path.h"

// The inner loops of the filtering, one set per instruction set (see
// kernel_path.h). weightedSum writes, for 0 <= k < length,
//
//   out[k] = (...((+0.0 + c[0]*s[0][k]) + c[1]*s[1][k]) + ...) + c[count-1]*s[count-1][k]
//
// one rounded multiply and one rounded add per term, in the order of the
// sources, never fused. count is 0 ... kMaxKernelTerms; out overlaps no source. ahead, if
// not null, is a run of length doubles that the caller reads next: it is
// fetched into the cache meanwhile.
// weightedSumFirstFinite is weightedSum that also tells whether
// sources[0][0 ... length) holds no infinity and no NaN (false for count 0),
// from the reads the sums make.
// weightedSumPair forms two weighted sums of count (1 ... kMaxKernelTerms) terms over
// count + 1 sources, each loaded once: second from sources[0 ... count),
// first from sources[1 ... count], both with the same coefficients, as
// weightedSum would but from the first product instead of +0.0 (so a zero
// sum may be -0.0 where weightedSum gives +0.0: for sums that are only
// summed again from +0.0, where the sign of a zero term cannot show); it
// returns bits 0 to 3 set when sources[0][0 ...
// length), sources[1][0 ... length), first and second, in that order, hold
// no infinity and no NaN.
// allFinite tells whether x[0 ... length) holds no infinity and no NaN.
// copyReversed writes out[i] = x[length - 1 - i]; out overlaps no element of x.
// weightedSumOfThree writes (A[k] + B[k]) + C[k], each of A, B and C the
// weightedSum of its own sources and coefficients (na, nb, nc of them);
// ahead, if not null, holds three runs (each may be null) of length doubles,
// fetched into the cache while A, B and C are formed.

// The AVX2 and AVX-512 sets exist where GCC or Clang build for x86: there
// the build compiles simd_kernels_avx2.cpp with -mavx2 and
// simd_kernels_avx512.cpp with -mavx512f (neither contracting a product and
// a sum into one rounding), and the processor is asked at run time which
// may be used.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define DY_HAVE_AVX2_PATH 1
#endif

// The kernels of one path, one pointer each. The types also declare each
// path's functions below.
using WeightedSumKernel = void(const double* const* sources, const double* coefficients, int count, double* out,
                               std::ptrdiff_t length, const double* ahead);
using WeightedSumFirstFiniteKernel = bool(const double* const* sources, const double* coefficients, int count,
                                          double* out, std::ptrdiff_t length, const double* ahead);
using WeightedSumOfThreeKernel = void(const double* const* sa, const double* ca, int na, const double* const* sb,
                                      const double* cb, int nb, const double* const* sc, const double* cc, int nc,
                                      double* out, std::ptrdiff_t length, const double* const* ahead);
using WeightedSumPairKernel = unsigned(const double* const* sources, const double* coefficients, int count,
                                       double* first, double* second, std::ptrdiff_t length);
using AllFiniteKernel = bool(const double* x, std::ptrdiff_t length);
using CopyReversedKernel = void(const double* x, std::ptrdiff_t length, double* out);

struct KernelTable {
  WeightedSumKernel* weightedSum;
  WeightedSumFirstFiniteKernel* weightedSumFirstFinite;
  WeightedSumOfThreeKernel* weightedSumOfThree;
  WeightedSumPairKernel* weightedSumPair;
  AllFiniteKernel* allFinite;
  CopyReversedKernel* copyReversed;
};

// The kernels of a path: one table per path, chosen here alone (defined in
// atrous_engine.cpp, not inline here, where it would be compiled for the
// wider instruction sets too).
const KernelTable& kernelsOf(KernelPath path);

// Each set's functions, compiled from simd_kernels.inc for its instruction
// set, declared alike in the set's namespace.
#define DY_KERNEL_SET_FUNCTIONS                        \
  WeightedSumKernel weightedSum;                       \
  WeightedSumFirstFiniteKernel weightedSumFirstFinite; \
  WeightedSumOfThreeKernel weightedSumOfThree;         \
  WeightedSumPairKernel weightedSumPair;               \
  AllFiniteKernel allFinite;                           \
  CopyReversedKernel copyReversed;

namespace baselineKernels {
DY_KERNEL_SET_FUNCTIONS
}  // namespace baselineKernels

#if defined(DY_HAVE_AVX2_PATH)
namespace avx2Kernels {
DY_KERNEL_SET_FUNCTIONS
}  // namespace avx2Kernels
// The same set on 512-bit vectors, of which only weightedSumPair is in a
// table (kernel_path.h).
namespace avx512Kernels {
WeightedSumPairKernel weightedSumPair;
}  // namespace avx512Kernels
#endif
#undef DY_KERNEL_SET_FUNCTIONS
