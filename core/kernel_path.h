// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The instruction sets the inner loops of the filtering are built for. Every
// path forms each sum the same way (one multiply and one add per term, each
// rounded, in slot order), so they give the same bits; they differ in speed.
// Each path is used only where the processor and the OS support it, and
// each wider one includes the one before it.
enum class KernelPath {
  kBaseline,  // SSE2 on x86-64, plain loops elsewhere
  kAvx2,      // 256-bit vectors
  kAvx512,    // AVX2's, but 512-bit vectors in the paired sums of reconstruct2d's row filtering, where they are faster
};

// Terms of one weighted sum of the kernels, on every path: a frame has at
// most this many taps, and a longer sum is formed in groups.
constexpr int kMaxKernelTerms = 7;

// The widest path this processor supports (detected once).
KernelPath widestKernelPath();

// The path the kernels use now: the widest one, unless a test or a benchmark
// narrowed it. Not part of any plug-in's interface.
KernelPath activeKernelPath();
void setKernelPath(KernelPath path);  // clamped to widestKernelPath()

const char* kernelPathName(KernelPath path);
