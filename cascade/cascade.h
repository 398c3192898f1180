// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Several scales in one call: each function runs the chain of one-scale
// steps that the toolbox's cascades make, scale after scale, with the same
// steps on the same arrays, so every result is that chain's bit for bit.
// Every page of the outputs is written once, by the step that computes it,
// except where a page stands in two outputs; scratch is at most three planes
// (a working plane, and one for each detail not kept).
// Between scales each asks stop (core/stop_check.h) whether to go on and
// throws StopRequested if not; every function may throw std::bad_alloc. Either
// way it holds nothing afterwards and its outputs are partly written.
//
// Planes are column-major M x N arrays (element (r, c) at r + c * M), and a
// stack of J of them holds the plane of scale j at j * M * N (or at j *
// pageStride, where a call says so). Outputs never alias inputs.

#include <cstddef>

#include "core/stop_check.h"

// The inverse step a chain of inverse scales applies: one scale j of an
// M x N matrix, ARRAY_OUT from the three planes of that scale, ARRAY_OUT
// aliasing none of them (reconstruct2d; the exact inverse has
// the same shape).
using InverseStep2d = void (*)(double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                               const double* VER_DETAIL, int j, int M, int N);
// The same for a signal of N doubles (reconstruct1d).
using InverseStep1d = void (*)(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int j, int N);

// decompose2d at the scales 0 ... J-1, each on the LOWPASS of the one
// before: HOR_DETAIL, VER_DETAIL and LOWPASSES are stacks of J planes whose
// plane of scale j starts at j * pageStride (pageStride >= M * N: the
// stacks of one channel of several, which lie channel by channel within each
// scale), LOWPASS is the LOWPASS of scale J-1. Each stack may be null: that
// result is then not kept (the chain works on a plane of its own instead).
// Contract: 1 <= J <= kMaxScale + 1.
void cascade2d(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, double* LOWPASSES, int J,
               int M, int N, std::size_t pageStride, const StopCheck& stop);

// Where the result of scale j for sample k lies in a matrix of the results
// of every scale: at j * scaleStep + k * sampleStep. A J x N matrix of rows
// (row j the results of scale j) is {1, J}; an N x J one of columns {N, 1}.
struct ScaleLayout {
  std::size_t scaleStep;
  std::size_t sampleStep;
};

// decompose1d at the scales 0 ... J-1 of a signal of N doubles. DETAIL and
// LOWPASSES, each unless null, hold the results of every scale as layout
// says; LOWPASS is that of scale J-1. Contract: 1 <= J <= kMaxScale + 1.
void cascade1d(const double* x, double* LOWPASS, double* DETAIL, double* LOWPASSES, int J, int N, ScaleLayout layout,
               const StopCheck& stop);

// step at the scales J-1 ... 0: scale J-1 on LOWPASS and the planes of
// that scale in the stacks HOR_DETAIL and VER_DETAIL, every later scale on
// the result of the one before; ARRAY_OUT is the result of scale 0.
// Contract: 1 <= J <= kMaxScale + 1.
void icascade2d(InverseStep2d step, double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                const double* VER_DETAIL, int J, int M, int N, const StopCheck& stop);

// The same for a signal: DETAIL is the J x N matrix whose row j is the
// DETAIL of scale j.
void icascade1d(InverseStep1d step, double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int J, int N,
                const StopCheck& stop);
