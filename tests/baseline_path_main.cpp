// SPDX-License-Identifier: BSD-3-Clause
// Runs the numeric suites with the kernels narrowed to the baseline path, so
// that every path this machine has is held against the literal reference.
#include <gtest/gtest.h>

#include "core/kernel_path.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setKernelPath(KernelPath::kBaseline);
  if (activeKernelPath() != KernelPath::kBaseline) return 1;
  return RUN_ALL_TESTS();
}
