// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyfwd2: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it (cascade/).
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfwd2(ARRAY_IN, SCALE)

#include "forward2d/decompose2d.h"
#include "host/plugin_description.h"

inline constexpr StepPlugin<decltype(&decompose2d)> kDyfwd2 = {
    "dyfwd2",
    3,
    {nullptr, "dyfwd2 requires three output arguments [LOWPASS HOR_DETAIL VER_DETAIL]."},
    2,
    {nullptr, "dyfwd2 requires two input arguments [ARRAY_IN SCALE]"},
    /* notMatrices */ {"dyfwd2:badInput", "dyfwd2 requires a full double matrix of two dimensions [ARRAY_IN]."},
    /* tooLarge */ {"dyfwd2:badInput", "dyfwd2 requires fewer than 2^31 rows and columns [ARRAY_IN]."},
    /* notSameSize */ {nullptr, nullptr},
    /* noRows */ {nullptr, nullptr},
    /* badScale */ {"dyfwd2:badScale", "dyfwd2 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */ {nullptr, nullptr},
    /* outOfMemory */ {"dyfwd2:outOfMemory", "dyfwd2 could not obtain working memory."},
    decompose2d,
};
