#pragma once

// The floating-point mode in which every entry point computes. The caller (a
// host, or a library it loaded before us) may have left another rounding
// mode, trapping exceptions or, on x86, flush-to-zero (FTZ) and
// denormals-are-zero (DAZ) set in the thread's control registers; any of
// them changes the bits of the results. An IeeeDefaultMode sets the IEEE
// default for its lifetime, round to nearest, every exception masked and
// subnormals kept, and gives the caller's whole state back (flags included)
// when it ends, by return or by an exception.
//
// The host's error routine does not return: the mode must be the caller's
// again before it is called, so a gateway holds this object only around the
// numeric step (runStep in host/gateway_support.h), never around a call of
// the host.

#include <cfenv>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define DY_HAVE_MXCSR 1
#endif

class IeeeDefaultMode {
 public:
  IeeeDefaultMode() {
    std::fegetenv(&caller_);
    std::fesetenv(FE_DFL_ENV);
#if defined(DY_HAVE_MXCSR)
    // FE_DFL_ENV leaves FTZ and DAZ alone on some C libraries: the SSE
    // control and status register is set in full, to its reset value
    // (every exception masked, round to nearest, FTZ and DAZ clear).
    callerMxcsr_ = _mm_getcsr();
    _mm_setcsr(kDefaultMxcsr);
#endif
  }
  ~IeeeDefaultMode() {
    std::fesetenv(&caller_);
#if defined(DY_HAVE_MXCSR)
    _mm_setcsr(callerMxcsr_);
#endif
  }
  IeeeDefaultMode(const IeeeDefaultMode&) = delete;
  IeeeDefaultMode& operator=(const IeeeDefaultMode&) = delete;

#if defined(DY_HAVE_MXCSR)
  static constexpr unsigned kDefaultMxcsr = 0x1f80;
#endif

 private:
  std::fenv_t caller_;
#if defined(DY_HAVE_MXCSR)
  unsigned callerMxcsr_;
#endif
};
