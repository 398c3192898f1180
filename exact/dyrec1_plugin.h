// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// dyrec1: its counts, its refusals and its step, read by its gateway and by the
// compiled chains that repeat it (cascade/).
//   ARRAY_OUT = dyrec1(LOWPASS, DETAIL, SCALE)

#include "exact/reconstruct_exact.h"
#include "host/plugin_description.h"

inline constexpr StepPlugin<decltype(&reconstructExact1d)> kDyrec1 = {
    "dyrec1",
    1,
    {"dyrec1:badOutput", "dyrec1 requires one output argument [ARRAY_OUT]."},
    3,
    {"dyrec1:badInput", "dyrec1 requires three input arguments [LOWPASS DETAIL SCALE]"},
    /* notMatrices */ {"dyrec1:badInput", "dyrec1 requires full double matrices of two dimensions [LOWPASS DETAIL]."},
    /* tooLarge */ {"dyrec1:badInput", "dyrec1 requires fewer than 2^31 rows and columns [LOWPASS]."},
    /* notSameSize */ {"dyrec1:badInput", "dyrec1 requires planes of the same size [LOWPASS DETAIL]."},
    /* noRows */ {"dyrec1:badInput", "dyrec1 requires at least one row of data [LOWPASS DETAIL]."},
    /* badScale */ {"dyrec1:badScale", "dyrec1 requires a real scalar below 31 that is not NaN [SCALE]."},
    /* negativeScale */
    {"dyrec1:negativeScale", "dyrec1 requires a scale of 0 or more: below 0 dyfwd1 maps every signal to zero [SCALE]."},
    /* outOfMemory */ {"dyrec1:outOfMemory", "dyrec1 could not obtain working memory."},
    reconstructExact1d,
};
