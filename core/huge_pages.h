// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Fresh memory of many megabytes is advised to the kernel for transparent
// huge pages before it is first touched, as NumPy advises its large arrays:
// on a kernel that gives them only when asked, the page faults of writing a
// fresh 32 MB plane otherwise cost about as much as filtering it.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Only the whole huge pages inside [data, data + bytes), and only from 4 MB
// on, where NumPy finds it worth while. The advice is a hint: whether it is
// taken changes nothing but the time.
inline void adviseHugePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (bytes < 2 * kHugePage) return;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}
