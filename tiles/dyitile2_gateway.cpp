// dyitile2: the published inverse cascade over one tile of a matrix, from
// the part of the planes that the tile depends on.
//   WINDOW = dyitile2(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = dyitile2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)

#include "host/gateway_support.h"
#include "host/mex_api.h"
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

bool isFullRealDouble(const mxArray* array) { return mxIsDouble(array) && !mxIsSparse(array); }

void windowCall(int nlhs, mxArray* plhs[], const mxArray* prhs[]) {
  if (nlhs > 1) mexErrMsgIdAndTxt("dyitile2:badOutput", "dyitile2 gives one output [WINDOW] for three inputs.");
  int J = 0;
  std::int64_t size[2] = {0, 0};
  AxisRange rows, columns;
  if (!scaleCountFromInput(prhs[IN_W_SCALES], &J))
    mexErrMsgIdAndTxt("dyitile2:badScale", "dyitile2 requires a whole number of scales J from 0 to 31 [J].");
  if (!imageSizeFromInput(prhs[IN_W_IMAGE_SIZE], size)) mexErrMsgIdAndTxt("dyitile2:badInput", kSizeMessage);
  if (!tileFromInput(prhs[IN_W_TILE], size, &rows, &columns)) mexErrMsgIdAndTxt("dyitile2:badInput", kTileMessage);
  DataWindow window;
  if (!dataWindowOf([&] { return inverseWindow(size[0], size[1], rows, columns, J); }, &window))
    mexErrMsgIdAndTxt("dyitile2:outOfMemory", "dyitile2 could not obtain working memory.");
  plhs[0] = windowToOutput(window);
}
}  // namespace

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check the arguments.
  if (nrhs == WINDOW_INPUT_COUNT) {
    windowCall(nlhs, plhs, prhs);
    return;
  }
  if (nrhs != INPUT_COUNT)
    mexErrMsgIdAndTxt("dyitile2:badInput",
                      "dyitile2 requires three input arguments [J TILE IMAGE_SIZE] or six [LOWPASS HOR_DETAIL "
                      "VER_DETAIL TILE IMAGE_SIZE ORIGIN].");
  if (nlhs > 1) mexErrMsgIdAndTxt("dyitile2:badOutput", "dyitile2 gives one output [ARRAY_OUT].");
  const mxArray* lowpass = prhs[IN_LOWPASS];
  const mxArray* hor = prhs[IN_HOR_DETAIL];
  const mxArray* ver = prhs[IN_VER_DETAIL];
  if (!isFullRealDouble(lowpass) || mxGetNumberOfDimensions(lowpass) != 2)
    mexErrMsgIdAndTxt("dyitile2:badInput", "dyitile2 requires a full double matrix of two dimensions [LOWPASS].");
  const std::size_t rows = mxGetM(lowpass), columns = mxGetN(lowpass);
  // The detail planes are M x N x J: J pages of LOWPASS's shape.
  const bool detailsAlike = isFullRealDouble(hor) && isFullRealDouble(ver) && mxGetNumberOfDimensions(hor) <= 3 &&
                            mxGetNumberOfDimensions(ver) <= 3 && mxGetM(hor) == rows && mxGetM(ver) == rows &&
                            mxGetN(hor) == mxGetN(ver);
  if (!detailsAlike || (columns == 0 ? mxGetN(hor) != 0 : mxGetN(hor) % columns != 0) ||
      mxGetN(hor) / (columns ? columns : 1) > 31)
    mexErrMsgIdAndTxt("dyitile2:badInput",
                      "dyitile2 requires HOR_DETAIL and VER_DETAIL of M x N x J doubles, LOWPASS M x N, J <= 31 "
                      "[HOR_DETAIL VER_DETAIL].");
  const int J = columns == 0 ? 0 : static_cast<int>(mxGetN(hor) / columns);
  std::int64_t size[2] = {0, 0}, origin[2] = {0, 0};
  TileGeometry g;
  if (!imageSizeFromInput(prhs[IN_IMAGE_SIZE], size)) mexErrMsgIdAndTxt("dyitile2:badInput", kSizeMessage);
  if (!tileFromInput(prhs[IN_TILE], size, &g.tileRows, &g.tileColumns))
    mexErrMsgIdAndTxt("dyitile2:badInput", kTileMessage);
  if (!wholeNumbersFromInput(prhs[IN_ORIGIN], 2, 1.0, kMaxExtent, origin))
    mexErrMsgIdAndTxt("dyitile2:badInput",
                      "dyitile2 requires ORIGIN as [row column] of LOWPASS(1,1) in the image [ORIGIN].");
  g.imageRows = size[0];
  g.imageColumns = size[1];
  DataWindow window;
  if (!dataWindowOf([&] { return inverseWindow(size[0], size[1], g.tileRows, g.tileColumns, J); }, &window))
    mexErrMsgIdAndTxt("dyitile2:outOfMemory", "dyitile2 could not obtain working memory.");
  if (!dataCovers(lowpass, origin, size, window, &g))
    mexErrMsgIdAndTxt("dyitile2:badInput",
                      "dyitile2 requires the planes inside the image and covering the window that dyitile2(J, "
                      "TILE, IMAGE_SIZE) gives [LOWPASS].");

  // Do the job.
  plhs[0] = mxCreateDoubleMatrix(static_cast<mwSize>(g.tileRows.length()), static_cast<mwSize>(g.tileColumns.length()),
                                 mxREAL);
  runStep(
      [&] {
        inverseTile(mxGetPr(lowpass), mxGetPr(hor), mxGetPr(ver), static_cast<std::int64_t>(rows * columns), g, J,
                    mxGetPr(plhs[0]));
      },
      "dyitile2:outOfMemory", "dyitile2 could not obtain working memory.");
}
