#pragma once

// The instruction sets the inner loops of the filtering are built for. Every
// path forms each sum the same way (one multiply and one add per term, each
// rounded, in slot order), so they give the same bits; they differ in speed.
enum class KernelPath {
  kBaseline,  // SSE2 on x86-64, plain loops elsewhere
  kAvx2,      // 256-bit vectors; used only where the processor and the OS support them
};

// The widest path this processor supports (detected once).
KernelPath widestKernelPath();

// The path the kernels use now: the widest one, unless a test or a benchmark
// narrowed it. Not part of any plug-in's interface.
KernelPath activeKernelPath();
void setKernelPath(KernelPath path);  // clamped to widestKernelPath()

const char* kernelPathName(KernelPath path);
