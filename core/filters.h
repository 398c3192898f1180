// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Quadratic spline filters of Mallat and Zhong, each laid into a frame of an
// odd number of slots. The convolution places slot (n - 1) / 2 on the output
// position and applies slot i to the sample (centre - i) * 2^j places after it.
//
// Forward steps use the 5-slot frames, the inverse step the 7-slot frames.

constexpr int kSlots5 = 5;
constexpr int kSlots7 = 7;

extern const double filterH5[kSlots5];  // smoothing
extern const double filterG5[kSlots5];  // detail (difference of neighbours)
extern const double filterH7[kSlots7];  // smoothing, filterH5 reflected
extern const double filterK7[kSlots7];  // detail reconstruction
extern const double filterL7[kSlots7];  // companion smoothing of detail planes
