// Compiled with -mavx2 (and nothing that enables fused multiply-add); called
// only when the processor supports AVX2 (kernel_path.h).
#include "core/simd_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace avx2Kernels {

using Vec = __m256d;
constexpr int kLanes = 4;
inline Vec vecZero() { return _mm256_setzero_pd(); }
inline Vec vecBroadcast(double v) { return _mm256_set1_pd(v); }
inline Vec vecLoad(const double* p) { return _mm256_loadu_pd(p); }
inline void vecStore(double* p, Vec v) { _mm256_storeu_pd(p, v); }
inline Vec vecMul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
inline Vec vecAdd(Vec a, Vec b) { return _mm256_add_pd(a, b); }
inline Vec vecSub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
inline bool vecHasNaN(Vec v) { return _mm256_movemask_pd(_mm256_cmp_pd(v, v, _CMP_UNORD_Q)) != 0; }

#include "core/simd_kernels.inc"

void transposeRuns16(const double* runs, std::ptrdiff_t stride, std::ptrdiff_t length, double* out,
                     std::ptrdiff_t outStride) {
  std::ptrdiff_t c = 0;
  // Four runs and four columns at a time: a 4 x 4 block crosses over.
  for (; c + 4 <= length; c += 4) {
    double* to = out + c * outStride;
    for (int i = 0; i < 16; i += 4) {
      const __m256d a = _mm256_loadu_pd(runs + i * stride + c);
      const __m256d b = _mm256_loadu_pd(runs + (i + 1) * stride + c);
      const __m256d d = _mm256_loadu_pd(runs + (i + 2) * stride + c);
      const __m256d e = _mm256_loadu_pd(runs + (i + 3) * stride + c);
      const __m256d ab0 = _mm256_unpacklo_pd(a, b), ab1 = _mm256_unpackhi_pd(a, b);
      const __m256d de0 = _mm256_unpacklo_pd(d, e), de1 = _mm256_unpackhi_pd(d, e);
      _mm256_storeu_pd(to + i, _mm256_permute2f128_pd(ab0, de0, 0x20));
      _mm256_storeu_pd(to + outStride + i, _mm256_permute2f128_pd(ab1, de1, 0x20));
      _mm256_storeu_pd(to + 2 * outStride + i, _mm256_permute2f128_pd(ab0, de0, 0x31));
      _mm256_storeu_pd(to + 3 * outStride + i, _mm256_permute2f128_pd(ab1, de1, 0x31));
    }
  }
  for (; c < length; ++c)
    for (int i = 0; i < 16; ++i) out[c * outStride + i] = runs[i * stride + c];
}

}  // namespace avx2Kernels

#else
// Without an AVX2 compiler the path is never selected; these keep the link whole.
namespace avx2Kernels {
void weightedSum(const double* const* sources, const double* coefficients, int count, double* out,
                 std::ptrdiff_t length) {
  baselineKernels::weightedSum(sources, coefficients, count, out, length);
}
bool allFinite(const double* x, std::ptrdiff_t length) { return baselineKernels::allFinite(x, length); }
void transposeRuns16(const double* runs, std::ptrdiff_t stride, std::ptrdiff_t length, double* out,
                     std::ptrdiff_t outStride) {
  baselineKernels::transposeRuns16(runs, stride, length, out, outStride);
}
}  // namespace avx2Kernels
#endif
