#pragma once

#include <string>
#include <vector>

#include "core/kernel_path.h"

namespace fuzz {

// The instruction-set paths of the kernels that this processor can run:
// the baseline always, and the widest one where it is another.
inline std::vector<KernelPath> kernelPaths() {
  std::vector<KernelPath> paths{KernelPath::kBaseline};
  if (widestKernelPath() != KernelPath::kBaseline) paths.push_back(widestKernelPath());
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
