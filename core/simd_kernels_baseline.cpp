// SPDX-License-Identifier: BSD-3-Clause
#include "core/simd_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace baselineKernels {

#if defined(__SSE2__)
using Vec = __m128d;
constexpr int kLanes = 2;
inline Vec vecZero() { return _mm_setzero_pd(); }
inline Vec vecBroadcast(double v) { return _mm_set1_pd(v); }
inline Vec vecLoad(const double* p) { return _mm_loadu_pd(p); }
inline void vecStore(double* p, Vec v) { _mm_storeu_pd(p, v); }
// Writes only lanes from <= i < to, each to p[i], and leaves the rest of p untouched: (1, 2)
// stores p[1] alone.
inline void vecStorePart(double* p, Vec v, int from, int to) {
  if (from == 0 && to > 0) _mm_storel_pd(p, v);
  if (from <= 1 && to == 2) _mm_storeh_pd(p + 1, v);
}
inline Vec vecMul(Vec a, Vec b) { return _mm_mul_pd(a, b); }
inline Vec vecAdd(Vec a, Vec b) { return _mm_add_pd(a, b); }
inline Vec vecSub(Vec a, Vec b) { return _mm_sub_pd(a, b); }
inline Vec vecReverse(Vec v) { return _mm_shuffle_pd(v, v, 1); }
// A lane is unordered with itself only if it is NaN; an infinity is not reported.
inline bool vecHasNaN(Vec v) { return _mm_movemask_pd(_mm_cmpunord_pd(v, v)) != 0; }
// The OR keeps a NaN from either side, but ordinary values can make one too: 2.0 and 1.5 have
// exponent bits 0x400 | 0x3FF = 0x7FF.
inline Vec vecEitherNaN(Vec a, Vec b) { return _mm_or_pd(a, b); }
#else
// One lane of plain doubles where no vector unit is assumed.
using Vec = double;
constexpr int kLanes = 1;
inline Vec vecZero() { return 0.0; }
inline Vec vecBroadcast(double v) { return v; }
inline Vec vecLoad(const double* p) { return *p; }
inline void vecStore(double* p, Vec v) { *p = v; }
inline void vecStorePart(double* p, Vec v, int from, int to) {
  // With one lane, (0, 1) is the only nonempty span.
  if (from == 0 && to == 1) *p = v;
}
inline Vec vecMul(Vec a, Vec b) { return a * b; }
inline Vec vecAdd(Vec a, Vec b) { return a + b; }
inline Vec vecSub(Vec a, Vec b) { return a - b; }
inline Vec vecReverse(Vec v) { return v; }
inline bool vecHasNaN(Vec v) { return v != v; }
// A NaN on either side carries through the sum; infinities of opposite sign also give NaN.
inline Vec vecEitherNaN(Vec a, Vec b) { return a + b; }
#endif

#include "core/simd_kernels.inc"

}  // namespace baselineKernels
