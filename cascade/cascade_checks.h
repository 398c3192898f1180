#pragma once

// What the compiled chains share: the count of scales as the cascade M-files
// pass it (a whole number >= 1 of any numeric class, checked there), and the
// end of a chain that was stopped or ran out of memory.

#include <new>

#include "cascade/cascade.h"
#include "host/host_call.h"

// The count of scales, or 0 when it is not one: the M-files pass only whole
// numbers >= 1, and a chain is reached in no other way.
inline double scaleCountFromInput(HostCall& call, int input) {
  if (!call.isNumeric(input) || call.isComplex(input) || call.isSparse(input) || call.elementCount(input) != 1)
    return 0;
  const double count = call.scalar(input);
  return count >= 1 && count == static_cast<double>(static_cast<long long>(count)) ? count : 0;
}

// Runs a chain; a stop request ends the call with the host's interrupt and a
// failed allocation with the plug-in's own message, each after the chain has
// released its scratch.
template <typename Chain>
void runChain(HostCall& call, const char* outOfMemoryIdentifier, const char* outOfMemoryMessage, Chain chain) {
  bool outOfMemory = false, stopped = false;
  try {
    chain();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (const StopRequested&) {
    stopped = true;
  }
  if (stopped) call.interrupted();
  if (outOfMemory) call.fail(outOfMemoryIdentifier, outOfMemoryMessage);
}
