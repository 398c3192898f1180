// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The gateway of the inverse tile plug-ins (dyitile2, dyrectile2): the same
// arguments, checks and messages, each plug-in with its own name, window and
// step.
//   WINDOW = NAME(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = NAME(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)

#include <cstdint>
#include <cstdio>

#include "core/scale.h"
#include "host/gateway_support.h"
#include "host/host_call.h"
#include "tiles/tile_arguments.h"
#include "tiles/tile_cascade.h"

// Answers a host call in one of two forms told apart by the number of inputs: the block of the
// image a tile needs, or the tile itself. Both run the plug-in's window function; the second uses
// its result as the region LOWPASS has to cover, then runs the plug-in's step over it. The
// geometry is filled in stages, tile, image size, then data block, and must be complete before the
// step reads it. Arguments are checked before an output is created, and the checks count on a
// refusal not returning.
struct InverseTilePlugin {
  const char* name;
  TileWindow (*window)(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                       int J);
  void (*step)(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, std::int64_t pageStride,
               const TileGeometry& g, int J, double* ARRAY_OUT);
};

namespace inverse_tile_gateway {

// The enumerators are argument positions, so the closing ones equal the input counts, 3 and 6, by
// which serveInverseTile picks the form.
enum WindowInput { IN_W_SCALES, IN_W_TILE, IN_W_IMAGE_SIZE, WINDOW_INPUT_COUNT };
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_TILE, IN_IMAGE_SIZE, IN_ORIGIN, INPUT_COUNT };

// NAME:reason and the message with the plug-in's name, on the stack:
// nothing is held when the host's error routine leaves the call.
struct Identifier {
  char text[64];
};
inline Identifier identifierOf(const char* name, const char* reason) {
  Identifier id;
  std::snprintf(id.text, sizeof id.text, "%s:%s", name, reason);
  return id;
}

// The name is passed twice because one format has two %s; formats with a single %s ignore the
// extra argument. Callers go straight on to use the checked values, so call.fail must not return
// here.
inline void refuse(HostCall& call, const InverseTilePlugin& p, const char* reason, const char* format) {
  char message[256];
  std::snprintf(message, sizeof message, format, p.name, p.name);
  call.fail(identifierOf(p.name, reason).text, message);
}

constexpr char kSizeMessage[] = "%s requires IMAGE_SIZE as [M N], whole numbers from 1 to 2^31-1 [IMAGE_SIZE].";
constexpr char kTileMessage[] =
    "%s requires TILE as [firstRow lastRow firstColumn lastColumn] inside IMAGE_SIZE, counted from 1 [TILE].";

inline bool isFullRealDouble(const HostCall& call, int input) { return call.isDouble(input) && !call.isSparse(input); }

// For TILE [41 50 41 50] in a 100 x 100 image with J = 2, the steps reach 6 and 3 samples, so the
// half-open range 40 to 50 widens to 31 to 59 and WINDOW is [32 59 32 59].
inline void windowCall(const InverseTilePlugin& p, HostCall& call) {
  if (call.outputCount() > 1) refuse(call, p, "badOutput", "%s gives one output [WINDOW] for three inputs.");
  int J = 0;
  std::int64_t size[2] = {0, 0};
  AxisRange rows, columns;
  if (!scaleCountFromInput(call, IN_W_SCALES, &J))
    refuse(call, p, "badScale", "%s requires a whole number of scales J from 0 to 31 [J].");
  if (!imageSizeFromInput(call, IN_W_IMAGE_SIZE, size)) refuse(call, p, "badInput", kSizeMessage);
  // Needs size already read, since the tile is checked against it.
  if (!tileFromInput(call, IN_W_TILE, size, &rows, &columns)) refuse(call, p, "badInput", kTileMessage);
  DataWindow window;
  if (!dataWindowOf([&] { return p.window(size[0], size[1], rows, columns, J); }, &window))
    refuse(call, p, "outOfMemory", "%s could not obtain working memory.");
  windowToOutput(call, 0, window);
}

}  // namespace inverse_tile_gateway

inline void serveInverseTile(const InverseTilePlugin& p, HostCall& call) {
  using namespace inverse_tile_gateway;
  // Check the arguments.
  if (call.inputCount() == WINDOW_INPUT_COUNT) {
    windowCall(p, call);
    return;
  }
  if (call.inputCount() != INPUT_COUNT)
    refuse(call, p, "badInput",
           "%s requires three input arguments [J TILE IMAGE_SIZE] or six [LOWPASS HOR_DETAIL VER_DETAIL TILE "
           "IMAGE_SIZE ORIGIN].");
  if (call.outputCount() > 1) refuse(call, p, "badOutput", "%s gives one output [ARRAY_OUT].");
  const int lowpass = IN_LOWPASS, hor = IN_HOR_DETAIL, ver = IN_VER_DETAIL;
  if (!isFullRealDouble(call, lowpass) || call.dimensionCount(lowpass) != 2)
    refuse(call, p, "badInput", "%s requires a full double matrix of two dimensions [LOWPASS].");
  const std::size_t rows = call.rows(lowpass), columns = call.columns(lowpass);
  // The detail planes are M x N x J: J pages of LOWPASS's shape.
  const bool detailsAlike = isFullRealDouble(call, hor) && isFullRealDouble(call, ver) &&
                            call.dimensionCount(hor) <= 3 && call.dimensionCount(ver) <= 3 && call.rows(hor) == rows &&
                            call.rows(ver) == rows && call.columns(hor) == call.columns(ver);
  // The host's column count spans the dimensions after the first, so it has to be a multiple of N.
  // The zero cases keep the remainder and the division defined when LOWPASS has no columns.
  if (!detailsAlike || (columns == 0 ? call.columns(hor) != 0 : call.columns(hor) % columns != 0) ||
      call.columns(hor) / (columns ? columns : 1) > static_cast<std::size_t>(kMaxScaleCount))
    refuse(call, p, "badInput",
           "%s requires HOR_DETAIL and VER_DETAIL of M x N x J doubles, LOWPASS M x N, J <= 31 [HOR_DETAIL "
           "VER_DETAIL].");
  // Planes of 8 x 8 x 3 report 24 columns, giving J = 3; a two-dimensional detail plane of
  // LOWPASS's shape gives J = 1.
  const int J = columns == 0 ? 0 : static_cast<int>(call.columns(hor) / columns);
  std::int64_t size[2] = {0, 0}, origin[2] = {0, 0};
  TileGeometry g;
  if (!imageSizeFromInput(call, IN_IMAGE_SIZE, size)) refuse(call, p, "badInput", kSizeMessage);
  if (!tileFromInput(call, IN_TILE, size, &g.tileRows, &g.tileColumns)) refuse(call, p, "badInput", kTileMessage);
  if (!wholeNumbersFromInput(call, IN_ORIGIN, 2, 1.0, kMaxExtent, origin))
    refuse(call, p, "badInput", "%s requires ORIGIN as [row column] of LOWPASS(1,1) in the image [ORIGIN].");
  g.imageRows = size[0];
  g.imageColumns = size[1];
  DataWindow window;
  if (!dataWindowOf([&] { return p.window(size[0], size[1], g.tileRows, g.tileColumns, J); }, &window))
    refuse(call, p, "outOfMemory", "%s could not obtain working memory.");
  // Besides testing coverage, this fills the data ranges and leading dimension of g that the step
  // uses to address the planes. An ORIGIN row of 5 with 20 rows becomes the range 4 to 24.
  if (!dataCovers(call, lowpass, origin, size, window, &g))
    refuse(call, p, "badInput",
           "%s requires the planes inside the image and covering the window that %s(J, TILE, IMAGE_SIZE) gives "
           "[LOWPASS].");

  // Do the job.
  const double* lowpassData = call.realData(lowpass);
  const double* horData = call.realData(hor);
  const double* verData = call.realData(ver);
  double* arrayOut = call.createOutput(0, static_cast<std::size_t>(g.tileRows.length()),
                                       static_cast<std::size_t>(g.tileColumns.length()));
  // Both texts are formatted on the stack before the step runs, and stay alive until runStep is
  // done with them.
  const Identifier outOfMemory = identifierOf(p.name, "outOfMemory");
  char outOfMemoryMessage[96];
  std::snprintf(outOfMemoryMessage, sizeof outOfMemoryMessage, "%s could not obtain working memory.", p.name);
  // The page stride counts elements, not bytes: with a 20 x 10 block, scale 2 of a detail plane
  // starts at element 400.
  runStep(
      call, [&] { p.step(lowpassData, horData, verData, static_cast<std::int64_t>(rows * columns), g, J, arrayOut); },
      outOfMemory.text, outOfMemoryMessage);
}
