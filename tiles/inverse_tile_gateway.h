#pragma once

// The gateway of the inverse tile plug-ins (dyitile2, dyrectile2): the same
// arguments, checks and messages, each plug-in with its own name, window and
// step.
//   WINDOW = NAME(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = NAME(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)

#include <cstdint>
#include <cstdio>

#include "host/gateway_support.h"
#include "host/mex_api.h"
#include "tiles/tile_arguments.h"
#include "tiles/tile_cascade.h"

struct InverseTilePlugin {
  const char* name;
  TileWindow (*window)(std::int64_t imageRows, std::int64_t imageColumns, AxisRange tileRows, AxisRange tileColumns,
                       int J);
  void (*step)(const double* LOWPASS, const double* HOR_DETAIL, const double* VER_DETAIL, std::int64_t pageStride,
               const TileGeometry& g, int J, double* ARRAY_OUT);
};

namespace inverse_tile_gateway {

enum WindowInput { IN_W_SCALES, IN_W_TILE, IN_W_IMAGE_SIZE, WINDOW_INPUT_COUNT };
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_TILE, IN_IMAGE_SIZE, IN_ORIGIN, INPUT_COUNT };

// NAME:reason, on the stack: nothing is held when the host's error routine
// leaves the call.
struct Identifier {
  char text[64];
};
inline Identifier identifierOf(const char* name, const char* reason) {
  Identifier id;
  std::snprintf(id.text, sizeof id.text, "%s:%s", name, reason);
  return id;
}

inline void refuse(const InverseTilePlugin& p, const char* reason, const char* format) {
  mexErrMsgIdAndTxt(identifierOf(p.name, reason).text, format, p.name, p.name);
}

constexpr char kSizeMessage[] = "%s requires IMAGE_SIZE as [M N], whole numbers from 1 to 2^31-1 [IMAGE_SIZE].";
constexpr char kTileMessage[] =
    "%s requires TILE as [firstRow lastRow firstColumn lastColumn] inside IMAGE_SIZE, counted from 1 [TILE].";

inline bool isFullRealDouble(const mxArray* array) { return mxIsDouble(array) && !mxIsSparse(array); }

inline void windowCall(const InverseTilePlugin& p, int nlhs, mxArray* plhs[], const mxArray* prhs[]) {
  if (nlhs > 1) refuse(p, "badOutput", "%s gives one output [WINDOW] for three inputs.");
  int J = 0;
  std::int64_t size[2] = {0, 0};
  AxisRange rows, columns;
  if (!scaleCountFromInput(prhs[IN_W_SCALES], &J))
    refuse(p, "badScale", "%s requires a whole number of scales J from 0 to 31 [J].");
  if (!imageSizeFromInput(prhs[IN_W_IMAGE_SIZE], size)) refuse(p, "badInput", kSizeMessage);
  if (!tileFromInput(prhs[IN_W_TILE], size, &rows, &columns)) refuse(p, "badInput", kTileMessage);
  DataWindow window;
  if (!dataWindowOf([&] { return p.window(size[0], size[1], rows, columns, J); }, &window))
    refuse(p, "outOfMemory", "%s could not obtain working memory.");
  plhs[0] = windowToOutput(window);
}

}  // namespace inverse_tile_gateway

inline void serveInverseTile(const InverseTilePlugin& p, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace inverse_tile_gateway;
  // Check the arguments.
  if (nrhs == WINDOW_INPUT_COUNT) {
    windowCall(p, nlhs, plhs, prhs);
    return;
  }
  if (nrhs != INPUT_COUNT)
    refuse(p, "badInput",
           "%s requires three input arguments [J TILE IMAGE_SIZE] or six [LOWPASS HOR_DETAIL VER_DETAIL TILE "
           "IMAGE_SIZE ORIGIN].");
  if (nlhs > 1) refuse(p, "badOutput", "%s gives one output [ARRAY_OUT].");
  const mxArray* lowpass = prhs[IN_LOWPASS];
  const mxArray* hor = prhs[IN_HOR_DETAIL];
  const mxArray* ver = prhs[IN_VER_DETAIL];
  if (!isFullRealDouble(lowpass) || mxGetNumberOfDimensions(lowpass) != 2)
    refuse(p, "badInput", "%s requires a full double matrix of two dimensions [LOWPASS].");
  const std::size_t rows = mxGetM(lowpass), columns = mxGetN(lowpass);
  // The detail planes are M x N x J: J pages of LOWPASS's shape.
  const bool detailsAlike = isFullRealDouble(hor) && isFullRealDouble(ver) && mxGetNumberOfDimensions(hor) <= 3 &&
                            mxGetNumberOfDimensions(ver) <= 3 && mxGetM(hor) == rows && mxGetM(ver) == rows &&
                            mxGetN(hor) == mxGetN(ver);
  if (!detailsAlike || (columns == 0 ? mxGetN(hor) != 0 : mxGetN(hor) % columns != 0) ||
      mxGetN(hor) / (columns ? columns : 1) > 31)
    refuse(p, "badInput",
           "%s requires HOR_DETAIL and VER_DETAIL of M x N x J doubles, LOWPASS M x N, J <= 31 [HOR_DETAIL "
           "VER_DETAIL].");
  const int J = columns == 0 ? 0 : static_cast<int>(mxGetN(hor) / columns);
  std::int64_t size[2] = {0, 0}, origin[2] = {0, 0};
  TileGeometry g;
  if (!imageSizeFromInput(prhs[IN_IMAGE_SIZE], size)) refuse(p, "badInput", kSizeMessage);
  if (!tileFromInput(prhs[IN_TILE], size, &g.tileRows, &g.tileColumns)) refuse(p, "badInput", kTileMessage);
  if (!wholeNumbersFromInput(prhs[IN_ORIGIN], 2, 1.0, kMaxExtent, origin))
    refuse(p, "badInput", "%s requires ORIGIN as [row column] of LOWPASS(1,1) in the image [ORIGIN].");
  g.imageRows = size[0];
  g.imageColumns = size[1];
  DataWindow window;
  if (!dataWindowOf([&] { return p.window(size[0], size[1], g.tileRows, g.tileColumns, J); }, &window))
    refuse(p, "outOfMemory", "%s could not obtain working memory.");
  if (!dataCovers(lowpass, origin, size, window, &g))
    refuse(p, "badInput",
           "%s requires the planes inside the image and covering the window that %s(J, TILE, IMAGE_SIZE) gives "
           "[LOWPASS].");

  // Do the job.
  plhs[0] = mxCreateDoubleMatrix(static_cast<mwSize>(g.tileRows.length()), static_cast<mwSize>(g.tileColumns.length()),
                                 mxREAL);
  const Identifier outOfMemory = identifierOf(p.name, "outOfMemory");
  char outOfMemoryMessage[96];
  std::snprintf(outOfMemoryMessage, sizeof outOfMemoryMessage, "%s could not obtain working memory.", p.name);
  runStep(
      [&] {
        p.step(mxGetPr(lowpass), mxGetPr(hor), mxGetPr(ver), static_cast<std::int64_t>(rows * columns), g, J,
               mxGetPr(plhs[0]));
      },
      outOfMemory.text, outOfMemoryMessage);
}
