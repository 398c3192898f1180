// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <cstddef>

#include "core/stop_check.h"

// The shrinkage of the denoisers: every detail coefficient of one orientation
// of a cascade shrunk with the bivariate rule of Sendur and Selesnick (2002),
// from itself and its parent (the coefficient of the same orientation one
// scale coarser, moved onto it), with a threshold that follows the local
// signal level over a window.
//
// In units of the noise of each scale, c the child and p the parent, the
// child is kept by the factor max(1 - (k / s) / sqrt(c^2 + p^2), 0), s the
// local standard deviation of the signal in c, sqrt(max(m - 1, 1e-6)) from
// the mean m of c^2 over the window (its part inside the plane). The
// coarsest scale has no parent: p = 0, soft thresholding at k' / s. Every
// coefficient reads only the planes over its window, so the result is local:
// shifting the planes shifts it, away from the borders.

// shrinkPlane: the M x N plane `child` (column-major; a signal: M = 1) into
// `out` (aliasing nothing), its parent the M x N plane `parent` (null: none,
// soft thresholding) moved by (parentRows, parentColumns): the parent of
// (r, c) is parent(r - parentRows, c - parentColumns), the indices clamped to
// the plane. childNoise and parentNoise (> 0) are the standard deviations of
// their noise, constant the rule's k, window the odd side of the window in
// both directions (a signal: along it). The work is split over ranges of
// columns (and, for the running sums along the rows, of rows) through
// parallelFor; every coefficient is computed by the same operations
// whatever the split. Throws std::bad_alloc or StopRequested, holding
// nothing afterwards; out is then partly written.
void shrinkPlane(const double* child, const double* parent, double* out, int M, int N, double childNoise,
                 double parentNoise, int parentRows, int parentColumns, int window, double constant,
                 const StopCheck& stop);
