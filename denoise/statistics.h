// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The statistics of the denoisers' noise estimates, as Octave computes them
// (denoise/denoise_chain.cpp).

#include <cstddef>

// Octave's median of the n values (which it reorders): the middle value, or
// the sum of the two middle ones over 2. NaN for none.
double median(double* values, std::size_t n);

// |mixed[i]| for every i where level[i] is at most the quarter-th smallest of
// level (nth_element at ceil(count / 4)), in order, into the front of quiet
// (which it reorders), whose count it returns; level, mixed and quiet are
// count long.
std::size_t quietValues(const double* mixed, const double* level, std::size_t count, double* quiet);
