// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Work split by index range. parallelFor runs body(begin, end) over
// contiguous ranges that together cover [0, count) once each, none shorter
// than grain unless it is the last. The body must give every index the same
// results in the same order however the range is split, so that the bits do
// not depend on the split (or on how many threads share it). An exception
// thrown by the body reaches the caller after every range has ended.

#include <cstddef>
#include <functional>

void parallelFor(std::size_t count, std::size_t grain, const std::function<void(std::size_t begin, std::size_t end)>& body);
