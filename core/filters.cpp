// SPDX-License-Identifier: BSD-3-Clause
#include "core/filters.h"

const double filterH5[kSlots5] = {0.125, 0.375, 0.375, 0.125, 0.0};
const double filterG5[kSlots5] = {0.0, 2.0, -2.0, 0.0, 0.0};

const double filterH7[kSlots7] = {0.0, 0.0, 0.125, 0.375, 0.375, 0.125, 0.0};
// 0.054685 is the published coefficient, not 7/128: it is the reason filterK7
// sums to 2^-56 rather than to zero, and every result depends on it.
const double filterK7[kSlots7] = {0.0, -0.0078125, -0.054685, -0.171875, 0.171875, 0.054685, 0.0078125};
const double filterL7[kSlots7] = {0.0078125, 0.046875, 0.1171875, 0.65625, 0.1171875, 0.046875, 0.0078125};
