// dyitile2: the published inverse cascade over one tile of a matrix, from
// the part of the planes that the tile depends on.
//   WINDOW = dyitile2(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = dyitile2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"
#include "tiles/tile_arguments.h"
#include "tiles/tile_cascade.h"

DY_STRING_TABLE("MATLAB R11 native")

namespace {
enum WindowInput { IN_W_SCALES, IN_W_TILE, IN_W_IMAGE_SIZE, WINDOW_INPUT_COUNT };
enum Input { IN_LOWPASS, IN_HOR_DETAIL, IN_VER_DETAIL, IN_TILE, IN_IMAGE_SIZE, IN_ORIGIN, INPUT_COUNT };

const char kSizeMessage[] = "dyitile2 requires IMAGE_SIZE as [M N], whole numbers from 1 to 2^31-1 [IMAGE_SIZE].";
const char kTileMessage[] =
    "dyitile2 requires TILE as [firstRow lastRow firstColumn lastColumn] inside IMAGE_SIZE, counted from 1 [TILE].";

bool isFullRealDouble(const HostCall& call, int input) { return call.isDouble(input) && !call.isSparse(input); }

void windowCall(HostCall& call) {
  if (call.outputCount() > 1) call.fail("dyitile2:badOutput", "dyitile2 gives one output [WINDOW] for three inputs.");
  int J = 0;
  std::int64_t size[2] = {0, 0};
  AxisRange rows, columns;
  if (!scaleCountFromInput(call, IN_W_SCALES, &J))
    call.fail("dyitile2:badScale", "dyitile2 requires a whole number of scales J from 0 to 31 [J].");
  if (!imageSizeFromInput(call, IN_W_IMAGE_SIZE, size)) call.fail("dyitile2:badInput", kSizeMessage);
  if (!tileFromInput(call, IN_W_TILE, size, &rows, &columns)) call.fail("dyitile2:badInput", kTileMessage);
  windowToOutput(call, 0, inverseWindow(size[0], size[1], rows, columns, J), 0);
}

void dyitile2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.inputCount() == WINDOW_INPUT_COUNT) {
    windowCall(call);
    return;
  }
  if (call.inputCount() != INPUT_COUNT)
    call.fail("dyitile2:badInput",
              "dyitile2 requires three input arguments [J TILE IMAGE_SIZE] or six [LOWPASS HOR_DETAIL "
              "VER_DETAIL TILE IMAGE_SIZE ORIGIN].");
  if (call.outputCount() > 1) call.fail("dyitile2:badOutput", "dyitile2 gives one output [ARRAY_OUT].");
  const int lowpass = IN_LOWPASS, hor = IN_HOR_DETAIL, ver = IN_VER_DETAIL;
  if (!isFullRealDouble(call, lowpass) || call.dimensionCount(lowpass) != 2)
    call.fail("dyitile2:badInput", "dyitile2 requires a full double matrix of two dimensions [LOWPASS].");
  const std::size_t rows = call.rows(lowpass), columns = call.columns(lowpass);
  // The detail planes are M x N x J: J pages of LOWPASS's shape.
  const bool detailsAlike = isFullRealDouble(call, hor) && isFullRealDouble(call, ver) &&
                            call.dimensionCount(hor) <= 3 && call.dimensionCount(ver) <= 3 && call.rows(hor) == rows &&
                            call.rows(ver) == rows && call.columns(hor) == call.columns(ver);
  if (!detailsAlike || (columns == 0 ? call.columns(hor) != 0 : call.columns(hor) % columns != 0) ||
      call.columns(hor) / (columns ? columns : 1) > 31)
    call.fail("dyitile2:badInput",
              "dyitile2 requires HOR_DETAIL and VER_DETAIL of M x N x J doubles, LOWPASS M x N, J <= 31 "
              "[HOR_DETAIL VER_DETAIL].");
  const int J = columns == 0 ? 0 : static_cast<int>(call.columns(hor) / columns);
  std::int64_t size[2] = {0, 0}, origin[2] = {0, 0};
  TileGeometry g;
  if (!imageSizeFromInput(call, IN_IMAGE_SIZE, size)) call.fail("dyitile2:badInput", kSizeMessage);
  if (!tileFromInput(call, IN_TILE, size, &g.tileRows, &g.tileColumns)) call.fail("dyitile2:badInput", kTileMessage);
  if (!wholeNumbersFromInput(call, IN_ORIGIN, 2, 1.0, kMaxExtent, origin))
    call.fail("dyitile2:badInput", "dyitile2 requires ORIGIN as [row column] of LOWPASS(1,1) in the image [ORIGIN].");
  g.imageRows = size[0];
  g.imageColumns = size[1];
  const TileWindow window = inverseWindow(size[0], size[1], g.tileRows, g.tileColumns, J);
  if (!dataCovers(call, lowpass, origin, size, window, &g))
    call.fail("dyitile2:badInput",
              "dyitile2 requires the planes inside the image and covering the window that dyitile2(J, "
              "TILE, IMAGE_SIZE) gives [LOWPASS].");

  // Do the job.
  const double* lowpassData = call.realData(lowpass);
  const double* horData = call.realData(hor);
  const double* verData = call.realData(ver);
  double* arrayOut = call.createOutput(0, static_cast<std::size_t>(g.tileRows.length()),
                                       static_cast<std::size_t>(g.tileColumns.length()));
  runStep(
      call,
      [&] { inverseTile(lowpassData, horData, verData, static_cast<std::int64_t>(rows * columns), g, J, arrayOut); },
      "dyitile2:outOfMemory", "dyitile2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyitile2, "dyitile2", dyitile2Gateway)
