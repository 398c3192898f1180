// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyrec2: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it (cascade/).
//   ARRAY_OUT = dyrec2(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)

#include "exact/reconstruct_exact.h"
#include "host/plugin_description.h"

inline constexpr StepPlugin<decltype(&reconstructExact2d)> kDyrec2 = {
    "dyrec2",
    1,
    {"dyrec2:badOutput", "dyrec2 requires one output argument [ARRAY_OUT]."},
    4,
    {"dyrec2:badInput", "dyrec2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]"},
    /* notMatrices */
    {"dyrec2:badInput", "dyrec2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL]."},
    /* tooLarge */ {"dyrec2:badInput", "dyrec2 requires fewer than 2^31 rows and columns [LOWPASS]."},
    /* notSameSize */ {"dyrec2:badInput", "dyrec2 requires planes of the same size [LOWPASS HOR_DETAIL VER_DETAIL]."},
    /* noRows */ {nullptr, nullptr},
    /* badScale */ {"dyrec2:badScale", "dyrec2 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */
    {"dyrec2:negativeScale", "dyrec2 requires a scale of 0 or more: below 0 dyfwd2 maps every matrix to zero [SCALE]."},
    /* outOfMemory */ {"dyrec2:outOfMemory", "dyrec2 could not obtain working memory."},
    reconstructExact2d,
};
