// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The two 2D numeric steps in the order of the literal reference, every
// convolution in the gap-skipping form of gap_reference.h, for scales whose
// literal sums cannot be afforded. Arguments as oracleDecompose2d and
// oracleReconstruct2d (tests/oracle.h) take them, row tables included; the
// planes given to gapReconstruct2d are overwritten the same way.
void gapDecompose2d(const double* const* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, int j, int M,
                    int N);
void gapReconstruct2d(double* ARRAY_OUT, double* const* LOWPASS, double* const* HOR_DETAIL, double* const* VER_DETAIL,
                      int j, int M, int N);
