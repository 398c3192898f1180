// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyfwd3: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it. outputCount is the most outputs it serves.
//   [LOWPASS, DETAIL1, DETAIL2, DETAIL3] = dyfwd3(ARRAY_IN, SCALE)

#include "forward3d/decompose3d.h"
#include "host/plugin_description.h"

inline constexpr StepPlugin<decltype(&decompose3d)> kDyfwd3 = {
    "dyfwd3",
    4,
    {"dyfwd3:badOutput", "dyfwd3 requires at most four output arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3]."},
    2,
    {"dyfwd3:badInput", "dyfwd3 requires two input arguments [ARRAY_IN SCALE]."},
    /* notMatrices */
    {"dyfwd3:badInput", "dyfwd3 requires a full double array of at most three dimensions [ARRAY_IN]."},
    /* tooLarge */ {"dyfwd3:badInput", "dyfwd3 requires fewer than 2^31 elements along each dimension [ARRAY_IN]."},
    /* notSameSize */ {nullptr, nullptr},
    /* noRows */ {nullptr, nullptr},
    /* badScale */ {"dyfwd3:badScale", "dyfwd3 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */ {nullptr, nullptr},
    /* outOfMemory */ {"dyfwd3:outOfMemory", "dyfwd3 could not obtain working memory."},
    decompose3d,
};
