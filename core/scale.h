#pragma once

// The scales the core serves, shared by the public convolution and the
// engine under it.

// Largest scale the core accepts: the tap spacing 2^j must fit an int.
constexpr int kMaxScale = 30;

// Tap spacing of scale j: 2^j for 0 <= j <= kMaxScale, 0 for every negative j.
inline int tapSpacing(int j) { return j < 0 ? 0 : (1 << j); }
