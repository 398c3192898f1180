// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyfwd1: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it (cascade/).
//   [LOWPASS, DETAIL] = dyfwd1(ARRAY_IN, SCALE)

#include "forward1d/decompose1d.h"
#include "host/plugin_description.h"

inline constexpr StepPlugin<decltype(&decompose1d)> kDyfwd1 = {
    "dyfwd1",
    2,
    {nullptr, "program requires two output arguments [LOWPASS DETAIL]."},
    2,
    {nullptr, "program requires two input arguments [ARRAY_IN SCALE]"},
    /* notMatrices */ {"dyfwd1:badInput", "program requires a full double matrix of two dimensions [ARRAY_IN]."},
    /* tooLarge */ {"dyfwd1:badInput", "program requires fewer than 2^31 columns [ARRAY_IN]."},
    /* notSameSize */ {nullptr, nullptr},
    /* noRows */ {"dyfwd1:badInput", "program requires at least one row of data [ARRAY_IN]."},
    /* badScale */ {"dyfwd1:badScale", "program requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */ {nullptr, nullptr},
    /* outOfMemory */ {"dyfwd1:outOfMemory", "program could not obtain working memory."},
    decompose1d,
};
