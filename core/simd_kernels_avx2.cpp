// SPDX-License-Identifier: BSD-3-Clause
// Compiled with -mavx2 (and nothing that enables fused multiply-add); called
// only when the processor supports AVX2 (kernel_path.h). Where the build has
// no AVX2 path, nothing here is compiled.
#include "core/simd_kernels.h"

#if defined(DY_HAVE_AVX2_PATH)
#if !defined(__AVX2__)
#error "simd_kernels_avx2.cpp must be compiled with -mavx2 -mno-fma (core/CMakeLists.txt)"
#endif
#include <immintrin.h>

namespace avx2Kernels {

using Vec = __m256d;
constexpr int kLanes = 4;
inline Vec vecZero() { return _mm256_setzero_pd(); }
inline Vec vecBroadcast(double v) { return _mm256_set1_pd(v); }
inline Vec vecLoad(const double* p) { return _mm256_loadu_pd(p); }
inline void vecStore(double* p, Vec v) { _mm256_storeu_pd(p, v); }
inline void vecStorePart(double* p, Vec v, int from, int to) {
  const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
  const __m256i mask = _mm256_and_si256(_mm256_cmpgt_epi64(_mm256_set1_epi64x(to), lane),
                                        _mm256_cmpgt_epi64(lane, _mm256_set1_epi64x(from - 1)));
  _mm256_maskstore_pd(p, mask, v);
}
inline Vec vecMul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
inline Vec vecAdd(Vec a, Vec b) { return _mm256_add_pd(a, b); }
inline Vec vecSub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
inline Vec vecReverse(Vec v) { return _mm256_permute4x64_pd(v, 0x1B); }
inline bool vecHasNaN(Vec v) { return _mm256_movemask_pd(_mm256_cmp_pd(v, v, _CMP_UNORD_Q)) != 0; }
inline Vec vecEitherNaN(Vec a, Vec b) { return _mm256_or_pd(a, b); }

#include "core/simd_kernels.inc"

}  // namespace avx2Kernels
#endif
