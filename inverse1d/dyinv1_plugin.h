// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyinv1: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it (cascade/).
//   ARRAY_OUT = dyinv1(LOWPASS, DETAIL, SCALE)

#include "host/plugin_description.h"
#include "inverse1d/reconstruct1d.h"

inline constexpr StepPlugin<decltype(&reconstruct1d)> kDyinv1 = {
    "dyinv1",
    1,
    {nullptr, "dyinv1 requires one output argument [ARRAY_OUT]."},
    3,
    {nullptr, "dyinv1 requires three input arguments [LOWPASS DETAIL SCALE]"},
    /* notMatrices */ {"dyinv1:badInput", "dyinv1 requires full double matrices of two dimensions [LOWPASS DETAIL]."},
    /* tooLarge */ {"dyinv1:badInput", "dyinv1 requires fewer than 2^31 rows and columns [LOWPASS]."},
    /* notSameSize */ {"dyinv1:badInput", "dyinv1 requires planes of the same size [LOWPASS DETAIL]."},
    /* noRows */ {"dyinv1:badInput", "dyinv1 requires at least one row of data [LOWPASS DETAIL]."},
    /* badScale */ {"dyinv1:badScale", "dyinv1 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */ {nullptr, nullptr},
    /* outOfMemory */ {"dyinv1:outOfMemory", "dyinv1 could not obtain working memory."},
    reconstruct1d,
};
