#include "core/kernel_path.h"

#include "core/simd_kernels.h"

#if defined(DY_HAVE_AVX2_PATH)
#include <cpuid.h>
#endif

namespace {

#if defined(DY_HAVE_AVX2_PATH)
// AVX2 needs the instructions and an OS that saves the 256-bit registers.
// Asked through cpuid directly, so that no start-up code runs when a plug-in
// is loaded.
bool processorHasAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool osSavesYmm = (c & bit_OSXSAVE) != 0;
  const bool hasAvx = (c & bit_AVX) != 0;
  if (!osSavesYmm || !hasAvx) return false;
  unsigned xcr0Low = 0, xcr0High = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
  if ((xcr0Low & 0x6) != 0x6) return false;  // XMM and YMM state enabled
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_AVX2) != 0;
}
#endif

KernelPath detectWidest() {
#if defined(DY_HAVE_AVX2_PATH)
  if (processorHasAvx2()) return KernelPath::kAvx2;
#endif
  return KernelPath::kBaseline;
}

// Narrowed only by tests and benchmarks; plug-ins never change it.
KernelPath& narrowedPath() {
  static KernelPath path = widestKernelPath();
  return path;
}

}  // namespace

KernelPath widestKernelPath() {
  static const KernelPath widest = detectWidest();
  return widest;
}

KernelPath activeKernelPath() { return narrowedPath(); }

void setKernelPath(KernelPath path) {
  narrowedPath() =
      (path == KernelPath::kAvx2 && widestKernelPath() != KernelPath::kAvx2) ? KernelPath::kBaseline : path;
}

const char* kernelPathName(KernelPath path) { return path == KernelPath::kAvx2 ? "avx2" : "baseline"; }
