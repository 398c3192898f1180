// SPDX-License-Identifier: BSD-3-Clause
// dyfpmode: sets and reads the calling thread's floating-point mode from
// Octave, for the suite to call the plug-ins in the mode a host or a library
// it loaded could leave behind.
//   dyfpmode(1)          round upward and, on x86, flush-to-zero and
//                        denormals-are-zero
//   dyfpmode(0)          the IEEE default: round to nearest, neither bit
//   STATE = dyfpmode()   [rounds upward, flushes to zero, reads subnormals as zero]

#include <cfenv>

#include "host/mex_api.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {
constexpr unsigned kDenormalsAreZero = 0x40;
constexpr unsigned kFlushToZero = 0x8000;
}  // namespace

extern "C" DY_EXPORT void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs == 1) {
    const bool hostile = mxGetScalar(prhs[0]) != 0;
    std::fesetround(hostile ? FE_UPWARD : FE_TONEAREST);
#if defined(__SSE2__)
    const unsigned bits = kFlushToZero | kDenormalsAreZero;
    _mm_setcsr(hostile ? (_mm_getcsr() | bits) : (_mm_getcsr() & ~bits));
#endif
    return;
  }
  plhs[0] = mxCreateDoubleMatrix(1, 3, mxREAL);
  double* state = mxGetPr(plhs[0]);
  state[0] = std::fegetround() == FE_UPWARD;
#if defined(__SSE2__)
  state[1] = (_mm_getcsr() & kFlushToZero) != 0;
  state[2] = (_mm_getcsr() & kDenormalsAreZero) != 0;
#endif
}
