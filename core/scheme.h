// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The transform's scheme: which frame of filters.h each plane of a one-scale
// step takes along each axis, and how far a step at scale j reads. The steps
// build their tap sets from these tables, and the tile and exact windows take
// their reach from them; the largest scale is core/scale.h's kMaxScale.
//
// A matrix is column-major (element (r, c) at r + c * M): along the rows is
// along the second index, along the columns along the first. A 2D plane is
// filtered along its rows first, then along its columns.

#include <cstdint>

#include "core/atrous_engine.h"
#include "core/filters.h"
#include "core/scale.h"

// One frame of filters.h, or none (slots 0): that axis is not filtered.
struct Frame {
  const double* coefficient;
  int slots;
  constexpr bool filters() const { return slots > 0; }
};

constexpr Frame kNoFrame{nullptr, 0};
constexpr Frame kFrameH5{filterH5, kSlots5};
constexpr Frame kFrameG5{filterG5, kSlots5};
constexpr Frame kFrameH7{filterH7, kSlots7};
constexpr Frame kFrameK7{filterK7, kSlots7};
constexpr Frame kFrameL7{filterL7, kSlots7};

// The frames of the planes of a 1D step (each along the signal).
struct Scheme1d {
  Frame lowpass, detail;
};

struct PlaneFrames {
  Frame alongRows, alongColumns;
};

// The frames of the planes of a 2D step.
struct Scheme2d {
  PlaneFrames lowpass, horDetail, verDetail;
};

// Forward: each plane is the input filtered with its frames.
constexpr Scheme1d kForward1d{kFrameH5, kFrameG5};
constexpr Scheme2d kForward2d{{kFrameH5, kFrameH5}, {kFrameG5, kNoFrame}, {kNoFrame, kFrameG5}};

// Inverse: each plane filtered with its frames, then summed, each sum one
// rounded addition: DETAIL + LOWPASS in 1D, (HOR_DETAIL + LOWPASS) +
// VER_DETAIL in 2D.
constexpr Scheme1d kInverse1d{kFrameH7, kFrameK7};
constexpr Scheme2d kInverse2d{{kFrameH7, kFrameH7}, {kFrameK7, kFrameL7}, {kFrameL7, kFrameK7}};

// The tap set of a frame that filters, at scale j <= kMaxScale.
inline TapSet tapSetOf(const Frame& frame, int j) { return tapSetOf(frame.coefficient, j, frame.slots); }

// Samples either side of an output that a frame dilated to scale j spans,
// its zero slots included: an infinite or NaN sample anywhere in that span
// makes the output NaN. 0 for no frame and for every negative j.
constexpr std::int64_t reachOf(const Frame& frame, int j) {
  return frame.filters() ? std::int64_t{(frame.slots - 1) / 2} * tapSpacing(j) : 0;
}

constexpr std::int64_t reachOf(const PlaneFrames& plane, int j) {
  const std::int64_t rows = reachOf(plane.alongRows, j), columns = reachOf(plane.alongColumns, j);
  return rows > columns ? rows : columns;
}

// Samples either side, along either axis, that one output of a 2D step at
// scale j reads: its widest plane's reach.
constexpr std::int64_t stepReach(const Scheme2d& scheme, int j) {
  const std::int64_t lowpass = reachOf(scheme.lowpass, j), hor = reachOf(scheme.horDetail, j),
                     ver = reachOf(scheme.verDetail, j);
  const std::int64_t detail = hor > ver ? hor : ver;
  return lowpass > detail ? lowpass : detail;
}

// The frames of a plane of a 3D step, along dimensions 1, 2 and 3 of a
// column-major M x N x P array (element (r, c, p) at r + c * M + p * M * N).
struct VolumeFrames {
  Frame alongFirst, alongSecond, alongThird;
};

// The planes of a 3D step: LOWPASS along all three dimensions, DETAILk along
// dimension k alone (the gradient of the smoothed volume, as the 2D details).
struct Scheme3d {
  VolumeFrames lowpass, detail1, detail2, detail3;
};

constexpr Scheme3d kForward3d{{kFrameH5, kFrameH5, kFrameH5},
                              {kFrameG5, kNoFrame, kNoFrame},
                              {kNoFrame, kFrameG5, kNoFrame},
                              {kNoFrame, kNoFrame, kFrameG5}};
