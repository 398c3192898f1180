// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <vector>

#include "core/filters.h"
#include "fuzz/fuzz_input.h"

namespace fuzz {

// A frame for the kernel: one of the five of the filter bank, or one of
// 1, 3, 5 or 7 slots with fuzzer-chosen coefficients (the kernel's contract
// takes any odd slot count up to 7).
struct FrameChoice {
  std::vector<double> slots;
  const char* name;
};

// One byte selects; a chosen frame's coefficients follow as samples.
inline FrameChoice readFrame(InputReader& in) {
  const std::uint8_t selector = in.byte();
  struct Bank {
    const double* F;
    int n;
    const char* name;
  } const bank[] = {{filterH5, kSlots5, "filterH5"},
                    {filterG5, kSlots5, "filterG5"},
                    {filterH7, kSlots7, "filterH7"},
                    {filterK7, kSlots7, "filterK7"},
                    {filterL7, kSlots7, "filterL7"}};
  const unsigned pick = selector % 8;
  if (pick < 5) return {std::vector<double>(bank[pick].F, bank[pick].F + bank[pick].n), bank[pick].name};
  const int n = 1 + 2 * ((selector / 8) % 4);
  std::vector<double> slots(n);
  for (double& s : slots) s = readSample(in);
  return {slots, "chosen frame"};
}

}  // namespace fuzz
