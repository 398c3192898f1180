// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The floating-point mode in which every entry point computes. The caller (a
// host, or a library it loaded before us) may have left another rounding
// mode, trapping exceptions or, on x86, flush-to-zero (FTZ) and
// denormals-are-zero (DAZ) set in the thread's control registers; any of
// them changes the bits of the results. An IeeeDefaultMode sets the IEEE
// default for its lifetime, round to nearest, every exception masked and
// subnormals kept, and gives the caller's state back when it ends, by return
// or by an exception.
//
// The host's error routine does not return: the mode must be the caller's
// again before it is called, so a gateway holds this object only around the
// numeric step (runStep in host/gateway_support.h), never around a call of
// the host.

#include <cfenv>

#if defined(__x86_64__) || defined(_M_X64) || defined(__SSE2__) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define DY_HAVE_MXCSR 1
#endif

class IeeeDefaultMode {
 public:
#if defined(DY_HAVE_MXCSR)
  // MXCSR at reset: every exception masked, round to nearest, FTZ and DAZ
  // clear, no flag raised.
  static constexpr unsigned kDefaultMxcsr = 0x1f80;
#endif

#if defined(__x86_64__) || defined(_M_X64)
  // Doubles are computed in SSE, whose whole mode is MXCSR; the rounding of
  // <cfenv> is set as well, for the x87 unit. Reading and writing the full
  // environment (fegetenv, fesetenv) would cost some hundred nanoseconds a
  // call for x87 state that no double operation here uses.
  IeeeDefaultMode() : callerRounding_(std::fegetround()), callerMxcsr_(_mm_getcsr()) {
    if (callerRounding_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    _mm_setcsr(kDefaultMxcsr);
  }
  ~IeeeDefaultMode() {
    if (callerRounding_ != FE_TONEAREST) std::fesetround(callerRounding_);
    _mm_setcsr(callerMxcsr_);
  }
#else
  // Elsewhere the default environment of <cfenv> (on AArch64 it clears the
  // flush-to-zero bit of FPCR too), and on 32-bit x86 MXCSR as well, where
  // FE_DFL_ENV leaves FTZ and DAZ alone on some C libraries.
  IeeeDefaultMode() {
#if defined(DY_HAVE_MXCSR)
    callerMxcsr_ = _mm_getcsr();
#endif
    std::fegetenv(&caller_);
    std::fesetenv(FE_DFL_ENV);
#if defined(DY_HAVE_MXCSR)
    _mm_setcsr(kDefaultMxcsr);
#endif
  }
  ~IeeeDefaultMode() {
    std::fesetenv(&caller_);
#if defined(DY_HAVE_MXCSR)
    _mm_setcsr(callerMxcsr_);
#endif
  }
#endif
  IeeeDefaultMode(const IeeeDefaultMode&) = delete;
  IeeeDefaultMode& operator=(const IeeeDefaultMode&) = delete;

 private:
#if defined(__x86_64__) || defined(_M_X64)
  int callerRounding_;
#else
  std::fenv_t caller_;
#endif
#if defined(DY_HAVE_MXCSR)
  unsigned callerMxcsr_;
#endif
};
