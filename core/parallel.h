// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Work split by index range. parallelFor runs body(begin, end) over
// contiguous ranges that together cover [0, count) once each, none shorter
// than grain unless it is the last. The body must give every index the same
// results in the same order however the range is split, so that the bits do
// not depend on the split (or on how many threads share it).
//
// The ranges run on the threads of the calling thread's ThreadScope,
// started when one of its parallelFor calls first has work for them, waiting
// between its calls, and joined when the scope ends (a host call starts its
// threads once, and none outlives it), as many as the ThreadScope of the
// calling thread allows and no more than the ranges of grain indices there
// are: a call with fewer than two such ranges, one made with no ThreadScope
// (a numeric step called directly) and one made from inside a range all run
// on the calling thread in one range, as a serial loop would. Each thread
// starts in the caller's floating-point mode. No thread but the caller's
// asks the StopScope's check: the caller asks it between its ranges, and
// once it is requested the threads take no further range. An exception
// thrown by the body (std::bad_alloc among them) stops the taking of ranges
// too; after every thread has finished the call's ranges, the first one
// thrown is rethrown, or
// StopRequested if the stop check asked for it.

#include <cstddef>
#include <functional>

#include "core/stop_check.h"

void parallelFor(std::size_t count, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& body);

// A grain for work of `perIndex` elements per index: enough indices that a
// thread's share of the work is worth starting it.
std::size_t grainFor(std::size_t perIndex);

// The most threads a call takes, whatever is asked.
constexpr unsigned kMaxThreads = 1024;

// The count that DY_NUM_THREADS asks for: a whole number 1 ... kMaxThreads
// in decimal, or 0 when it is not set or holds anything else.
unsigned requestedThreadCount();
// The processors the process may run on (its affinity), at least 1.
unsigned affinityThreadCount();

// Which count a call takes when DY_NUM_THREADS asks for none.
enum class ThreadDefault {
  kCallerOnly,  // the calling thread alone
  kAffinity,    // affinityThreadCount()
};

// While it lives, the parallelFor calls of the thread that made it may
// use the threads that DY_NUM_THREADS asks for or, without it, the default
// (read once, when a call first has work to split).
class ThreadScope {
 public:
  explicit ThreadScope(ThreadDefault fallback);
  // A fixed count (tests and benchmarks); 0 counts as 1.
  explicit ThreadScope(unsigned threads);
  ~ThreadScope();
  ThreadScope(const ThreadScope&) = delete;
  ThreadScope& operator=(const ThreadScope&) = delete;

 private:
  int previousPolicy_;
  unsigned previousThreads_;
  void* previousTeam_;  // the enclosing scope's threads, if it started any
};

// While it lives, the parallelFor calls of the thread that made it ask stop
// between their ranges.
class StopScope {
 public:
  explicit StopScope(const StopCheck& stop);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  const StopCheck* previous_;
};
