// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/kernel_path.h"

namespace fuzz {

// The instruction-set paths of the kernels that this processor can run:
// the baseline always, and each wider one up to the widest.
inline std::vector<KernelPath> kernelPaths() {
  std::vector<KernelPath> paths;
  for (KernelPath path : {KernelPath::kBaseline, KernelPath::kAvx2, KernelPath::kAvx512})
    if (static_cast<int>(path) <= static_cast<int>(widestKernelPath())) paths.push_back(path);
  return paths;
}

// Runs step once on every path, the path set while it runs, and leaves the
// widest path set afterwards, as the plug-ins use it.
template <typename Step>
void onEveryKernelPath(Step step) {
  for (KernelPath path : kernelPaths()) {
    setKernelPath(path);
    step(std::string(" on the ") + kernelPathName(path) + " path");
  }
  setKernelPath(widestKernelPath());
}

}  // namespace fuzz
