// SPDX-License-Identifier: BSD-3-Clause
#include "core/kernel_path.h"

#include "core/simd_kernels.h"

#if defined(DY_HAVE_AVX2_PATH)
#include <cpuid.h>
#endif

namespace {

#if defined(DY_HAVE_AVX2_PATH)
// AVX2 needs the instructions and an OS that saves the 256-bit registers;
// AVX-512 needs AVX2, its own instructions and an OS that saves the 512-bit
// registers and the mask registers too. Asked through cpuid directly, so
// that no start-up code runs when a plug-in is loaded.
KernelPath processorPath() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return KernelPath::kBaseline;
  const bool osSavesYmm = (c & bit_OSXSAVE) != 0;
  const bool hasAvx = (c & bit_AVX) != 0;
  if (!osSavesYmm || !hasAvx) return KernelPath::kBaseline;
  unsigned xcr0Low = 0, xcr0High = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
  if ((xcr0Low & 0x6) != 0x6) return KernelPath::kBaseline;  // XMM and YMM state enabled
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return KernelPath::kBaseline;
  if ((b & bit_AVX2) == 0) return KernelPath::kBaseline;
  // Opmask, the upper halves of ZMM0-15 and ZMM16-31 enabled as well.
  if ((b & bit_AVX512F) == 0 || (xcr0Low & 0xE0) != 0xE0) return KernelPath::kAvx2;
  return KernelPath::kAvx512;
}
#endif

KernelPath detectWidest() {
#if defined(DY_HAVE_AVX2_PATH)
  return processorPath();
#else
  return KernelPath::kBaseline;
#endif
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
  narrowedPath() = static_cast<int>(path) > static_cast<int>(widestKernelPath()) ? widestKernelPath() : path;
}

const char* kernelPathName(KernelPath path) {
  switch (path) {
    case KernelPath::kAvx2:
      return "avx2";
    case KernelPath::kAvx512:
      return "avx512";
    default:
      return "baseline";
  }
}
