// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyrec3: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it.
//   ARRAY_OUT = dyrec3(LOWPASS, DETAIL1, DETAIL2, DETAIL3, SCALE)

#include "exact/reconstruct_exact3d.h"
#include "host/plugin_description.h"

inline constexpr StepPlugin<decltype(&reconstructExact3d)> kDyrec3 = {
    "dyrec3",
    1,
    {"dyrec3:badOutput", "dyrec3 requires one output argument [ARRAY_OUT]."},
    5,
    {"dyrec3:badInput", "dyrec3 requires five input arguments [LOWPASS DETAIL1 DETAIL2 DETAIL3 SCALE]."},
    /* notMatrices */
    {"dyrec3:badInput",
     "dyrec3 requires full double arrays of at most three dimensions [LOWPASS DETAIL1 DETAIL2 DETAIL3]."},
    /* tooLarge */ {"dyrec3:badInput", "dyrec3 requires fewer than 2^31 elements along each dimension [LOWPASS]."},
    /* notSameSize */
    {"dyrec3:badInput", "dyrec3 requires planes of the same size [LOWPASS DETAIL1 DETAIL2 DETAIL3]."},
    /* noRows */ {nullptr, nullptr},
    /* badScale */ {"dyrec3:badScale", "dyrec3 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */
    {"dyrec3:negativeScale", "dyrec3 requires a scale of 0 or more: below 0 dyfwd3 maps every array to zero [SCALE]."},
    /* outOfMemory */ {"dyrec3:outOfMemory", "dyrec3 could not obtain working memory."},
    reconstructExact3d,
};
