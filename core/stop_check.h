// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// How a long computation learns that its caller wants it to stop, without
// seeing the caller: a plain function and its context, asked between rows or
// scales. A computation that is told to stop throws StopRequested after its
// own scratch is released (every buffer is owned by an object on the stack),
// leaving its outputs partly written.
struct StopCheck {
  bool (*requested)(void* context) = nullptr;
  void* context = nullptr;

  bool operator()() const { return requested != nullptr && requested(context); }
};

struct StopRequested {};

inline void stopIfRequested(const StopCheck& stop) {
  if (stop()) throw StopRequested{};
}
