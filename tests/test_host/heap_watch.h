// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Internal to the test host: the watch over the heap that heap_watch.cpp
// keeps by replacing the global allocation functions of the executable.

#include <cstddef>

#include "tests/test_host/test_host.h"

namespace testhost {
namespace heapwatch {

// Starts counting the allocations of the running thread's plug-in call;
// failAt as CallOptions::failAllocation.
void beginCall(std::size_t failAt);
// Stops counting; what the call took and still holds. Forgets those blocks.
HeapReport endCall();
// The blocks held right now by the call being counted.
void snapshotLive(std::size_t* blocks, std::size_t* bytes);

// While one of these lives, allocations are the host's and are not counted
// (each host operation opens one).
class HostScope {
 public:
  HostScope();
  ~HostScope();
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

 private:
  bool wasCounting_;
};

bool countsMallocFamily();

}  // namespace heapwatch
}  // namespace testhost
