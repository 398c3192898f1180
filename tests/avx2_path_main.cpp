// SPDX-License-Identifier: BSD-3-Clause
// Runs the numeric suites with the kernels narrowed to the AVX2 path: where
// the processor has AVX-512, the suites on the widest path run its pair
// kernel, and this run holds AVX2's against the literal reference too.
#include <gtest/gtest.h>

#include "core/kernel_path.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setKernelPath(KernelPath::kAvx2);
  const KernelPath want = widestKernelPath() == KernelPath::kBaseline ? KernelPath::kBaseline : KernelPath::kAvx2;
  if (activeKernelPath() != want) return 1;
  return RUN_ALL_TESTS();
}
