// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One forward scale of a signal: LOWPASS and DETAIL are x filtered with the
// frames of kForward1d (core/scheme.h: filterH5 and filterG5), each of N
// doubles, every element written once.
// x is only read and must not alias an output. Contract: j <= kMaxScale.
void decompose1d(const double* x, double* LOWPASS, double* DETAIL, int j, int N);
