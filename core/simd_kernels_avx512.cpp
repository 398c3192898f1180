// SPDX-License-Identifier: BSD-3-Clause
// Compiled with -mavx512f, whose fused multiply-adds -ffp-contract=off keeps
// out (core/CMakeLists.txt); called only when the processor supports
// AVX-512 (kernel_path.h). Only the pair kernel is called on this path: the
// others read taps that lie a few doubles apart, so most of their 512-bit
// loads span two cache lines, and they ran slower than AVX2's in the steps.
// Where the build has no AVX2 path, nothing here is compiled.
#include "core/simd_kernels.h"

#if defined(DY_HAVE_AVX2_PATH)
#if !defined(__AVX512F__)
#error "simd_kernels_avx512.cpp must be compiled with -mavx512f (core/CMakeLists.txt)"
#endif
#include <immintrin.h>

namespace avx512Kernels {

using Vec = __m512d;
constexpr int kLanes = 8;
inline Vec vecZero() { return _mm512_setzero_pd(); }
inline Vec vecBroadcast(double v) { return _mm512_set1_pd(v); }
inline Vec vecLoad(const double* p) { return _mm512_loadu_pd(p); }
inline void vecStore(double* p, Vec v) { _mm512_storeu_pd(p, v); }
inline void vecStorePart(double* p, Vec v, int from, int to) {
  _mm512_mask_storeu_pd(p, static_cast<__mmask8>(((1u << to) - 1u) & ~((1u << from) - 1u)), v);
}
inline Vec vecMul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
inline Vec vecAdd(Vec a, Vec b) { return _mm512_add_pd(a, b); }
inline Vec vecSub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
inline Vec vecReverse(Vec v) { return _mm512_maskz_permutexvar_pd(0xFF, _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7), v); }
inline bool vecHasNaN(Vec v) { return _mm512_cmp_pd_mask(v, v, _CMP_UNORD_Q) != 0; }
inline Vec vecEitherNaN(Vec a, Vec b) {
  return _mm512_castsi512_pd(_mm512_or_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
}

#include "core/simd_kernels.inc"

}  // namespace avx512Kernels
#endif
