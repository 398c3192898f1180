// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The plug-ins of plugins.tsv as the suites that call them through the
// test host see them: the step each one runs and its published messages,
// byte for byte. One row per plug-in, read by tests/test_gateways.cpp and
// fuzz/fuzz_gateway.cpp; test_gateways checks that every plug-in of the
// table has its row.

#include <cstring>

#include "tests/step_reference.h"

struct PluginRow {
  const char* name;
  Step step;
  const char* outputCountMessage;
  const char* inputCountMessage;
  const char* badInputMessage;  // a plane that is not a full double matrix of two dimensions
  const char* badScaleMessage;
  const char* outOfMemoryMessage;

  int outputs() const { return shapeOf(step).outputs; }
  int inputs() const { return shapeOf(step).inputs + 1; }  // the planes, then SCALE
  // A 1D plug-in reads the first N elements of each plane (N its column
  // count) and returns 1-by-N rows; a 2D one planes of its input's size.
  bool readsFirstElements() const { return !shapeOf(step).twoDimensional; }
};

inline const PluginRow kPluginRows[] = {
    {"dyfwd1", Step::Decompose1d, "program requires two output arguments [LOWPASS DETAIL].",
     "program requires two input arguments [ARRAY_IN SCALE]",
     "program requires a full double matrix of two dimensions [ARRAY_IN].",
     "program requires a real scalar below 31 that is not NaN [SCALE].", "program could not obtain working memory."},
    {"dyfwd2", Step::Decompose2d, "dyfwd2 requires three output arguments [LOWPASS HOR_DETAIL VER_DETAIL].",
     "dyfwd2 requires two input arguments [ARRAY_IN SCALE]",
     "dyfwd2 requires a full double matrix of two dimensions [ARRAY_IN].",
     "dyfwd2 requires a real scalar below 31 that is not NaN [SCALE].", "dyfwd2 could not obtain working memory."},
    {"dyinv2", Step::Reconstruct2d, "dyinv2 requires one  output argument [ARRAY_OUT].",
     "dyinv2 requires four input arguments [LOWPASS HOR_DETAIL VER_DETAIL SCALE]",
     "dyinv2 requires full double matrices of two dimensions [LOWPASS HOR_DETAIL VER_DETAIL].",
     "dyinv2 requires a real scalar below 31 that is not NaN [SCALE].", "dyinv2 could not obtain working memory."},
    {"dyinv1", Step::Reconstruct1d, "dyinv1 requires one output argument [ARRAY_OUT].",
     "dyinv1 requires three input arguments [LOWPASS DETAIL SCALE]",
     "dyinv1 requires full double matrices of two dimensions [LOWPASS DETAIL].",
     "dyinv1 requires a real scalar below 31 that is not NaN [SCALE].", "dyinv1 could not obtain working memory."},
};

// The row of the plug-in called `name`, or null.
inline const PluginRow* pluginRow(const char* name) {
  for (const PluginRow& row : kPluginRows)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}
