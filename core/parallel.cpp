// SPDX-License-Identifier: BSD-3-Clause
#include "core/parallel.h"

void parallelFor(std::size_t count, std::size_t /*grain*/, const std::function<void(std::size_t, std::size_t)>& body) {
  if (count > 0) body(0, count);
}
