// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyinv2: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it (cascade/).
//   ARRAY_OUT = dyinv2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "host/plugin_description.h"
#include "inverse2d/reconstruct2d.h"

inline constexpr StepPlugin<decltype(&reconstruct2d)> kDyinv2 = {
    "dyinv2",
    1,
    {nullptr, "dyinv2 requires one  output argument [ARRAY_OUT]."},
    4,
    {nullptr, "dyinv2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]"},
    /* notMatrices */
    {"dyinv2:badInput", "dyinv2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL]."},
    /* tooLarge */ {"dyinv2:badInput", "dyinv2 requires fewer than 2^31 rows and columns [LOWPASS]."},
    /* notSameSize */ {"dyinv2:badInput", "dyinv2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL]."},
    /* noRows */ {nullptr, nullptr},
    /* badScale */ {"dyinv2:badScale", "dyinv2 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */ {nullptr, nullptr},
    /* outOfMemory */ {"dyinv2:outOfMemory", "dyinv2 could not obtain working memory."},
    reconstruct2d,
};
