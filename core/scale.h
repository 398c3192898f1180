// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The scales the core serves, shared by the public convolution and the
// engine under it, the steps, the windows of the tiles and the gateways.

// Largest scale the core accepts: the tap spacing 2^j must fit an int.
constexpr int kMaxScale = 30;

// Most scales a cascade of scales 0 ... J-1 can have.
constexpr int kMaxScaleCount = kMaxScale + 1;

// Whether a scale given as a double is one the core serves once truncated
// toward zero: every value below kMaxScale + 1 is (the negative ones stand
// for negative scales), NaN and every larger value are not.
constexpr bool isServedScale(double scale) { return scale < kMaxScale + 1.0; }

// Tap spacing of scale j: 2^j for 0 <= j <= kMaxScale, 0 for every negative j.
constexpr int tapSpacing(int j) { return j < 0 ? 0 : (1 << j); }
