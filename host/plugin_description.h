// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// A one-scale plug-in as its gateway and the compiled chains that repeat it
// both see it: its name, its counts, each refusal in its own words and the
// step it calls. Each plug-in states it once, in NAME_plugin.h of its folder;
// every text is a literal, so that nothing is made while a refusal may leave
// through the host's error routine.

#include "host/host_call.h"

// One refusal: the identifier (nullptr: the refusal carries none, as the
// published plug-ins' counts do) and the message. refuse never returns: the
// host's fail ends the call (GCC does not carry fail's [[noreturn]] through
// the virtual call, so it is not stated here).
struct Refusal {
  const char* identifier;
  const char* message;
};

inline void refuse(HostCall& call, const Refusal& refusal) {
  if (refusal.identifier == nullptr)
    call.fail(refusal.message);
  else
    call.fail(refusal.identifier, refusal.message);
}

// A plug-in whose arguments are planes and SCALE. A refusal that the
// plug-in never makes (noRows of a 2-D step, notSameSize of a forward step,
// negativeScale of a published one) is left {nullptr, nullptr}.
template <class Step>
struct StepPlugin {
  const char* name;
  int outputCount;
  Refusal badOutputCount;
  int inputCount;
  Refusal badInputCount;
  Refusal notMatrices;    // the planes are not full double matrices
  Refusal tooLarge;       // a size does not fit an int
  Refusal notSameSize;    // the planes differ in size
  Refusal noRows;         // columns without rows (the 1-D steps)
  Refusal badScale;       // SCALE is not a real scalar below 31
  Refusal negativeScale;  // SCALE below 0 (the exact inverses)
  Refusal outOfMemory;
  Step step;
};

// The counts of outputs and inputs the plug-in takes, refused in its words.
template <class Step>
void requireCounts(HostCall& call, const StepPlugin<Step>& plugin) {
  if (call.outputCount() != plugin.outputCount) refuse(call, plugin.badOutputCount);
  if (call.inputCount() != plugin.inputCount) refuse(call, plugin.badInputCount);
}
