// SPDX-License-Identifier: BSD-3-Clause
// dytile2: the forward cascade over one tile of a matrix, from the part of
// the matrix that the tile depends on.
//   WINDOW = dytile2(J, TILE, IMAGE_SIZE)
//   [LOWPASS, HOR_DETAIL, VER_DETAIL, LOWPASSES] = dytile2(DATA, J, TILE, IMAGE_SIZE, ORIGIN)

#include <vector>

#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"
#include "tiles/tile_arguments.h"
#include "tiles/tile_cascade.h"

// Serves two call forms, told apart by the number of inputs: three inputs ask which part of the
// matrix a tile depends on, five ask for the tile's planes. Both read the scale count, the image
// size and the tile with the same helpers and get the window from forwardWindow, so the answer to
// the first form is what the second form checks DATA against. A caller therefore asks for the
// window, cuts that block out of the matrix and passes it back with its origin. The second form
// creates the outputs and lets forwardTile fill them.
DY_STRING_TABLE(DY_ENTRY100)

namespace {
enum WindowInput { IN_W_SCALES, IN_W_TILE, IN_W_IMAGE_SIZE, WINDOW_INPUT_COUNT };
enum Input { IN_DATA, IN_SCALES, IN_TILE, IN_IMAGE_SIZE, IN_ORIGIN, INPUT_COUNT };
// The order matters beyond the output slots: OUT_LOWPASSES comes last, so its value 3 is also the
// number of planes that may need scratch.
enum Output { OUT_LOWPASS, OUT_HOR_DETAIL, OUT_VER_DETAIL, OUT_LOWPASSES, OUTPUT_COUNT };

const char kScalesMessage[] = "dytile2 requires a whole number of scales J from 0 to 31 [J].";
const char kSizeMessage[] = "dytile2 requires IMAGE_SIZE as [M N], whole numbers from 1 to 2^31-1 [IMAGE_SIZE].";
const char kTileMessage[] =
    "dytile2 requires TILE as [firstRow lastRow firstColumn lastColumn] inside IMAGE_SIZE, counted from 1 [TILE].";

void windowCall(HostCall& call) {
  if (call.outputCount() > 1) call.fail("dytile2:badOutput", "dytile2 gives one output [WINDOW] for three inputs.");
  int J = 0;
  std::int64_t size[2] = {0, 0};
  AxisRange rows, columns;
  // The size has to be read before the tile, because the tile is checked against it.
  if (!scaleCountFromInput(call, IN_W_SCALES, &J)) call.fail("dytile2:badScale", kScalesMessage);
  if (!imageSizeFromInput(call, IN_W_IMAGE_SIZE, size)) call.fail("dytile2:badInput", kSizeMessage);
  if (!tileFromInput(call, IN_W_TILE, size, &rows, &columns)) call.fail("dytile2:badInput", kTileMessage);
  DataWindow window;
  if (!dataWindowOf([&] { return forwardWindow(size[0], size[1], rows, columns, J); }, &window))
    call.fail("dytile2:outOfMemory", "dytile2 could not obtain working memory.");
  windowToOutput(call, 0, window);
}

// Checks run from the argument counts to the values and then to the window, each using what the
// earlier ones read, so the code relies on fail not returning.
void dytile2Gateway(HostCall& call) {
  // Check the arguments.
  if (call.inputCount() == WINDOW_INPUT_COUNT) {
    windowCall(call);
    return;
  }
  const int nlhs = call.outputCount();
  if (call.inputCount() != INPUT_COUNT)
    call.fail("dytile2:badInput",
              "dytile2 requires three input arguments [J TILE IMAGE_SIZE] or five [DATA J TILE IMAGE_SIZE ORIGIN].");
  if (nlhs > OUTPUT_COUNT)
    call.fail("dytile2:badOutput",
              "dytile2 gives at most four output arguments [LOWPASS HOR_DETAIL VER_DETAIL LOWPASSES].");
  if (!isFullDoubleMatrix(call, IN_DATA))
    call.fail("dytile2:badInput", "dytile2 requires a full double matrix of two dimensions [DATA].");
  int J = 0;
  std::int64_t size[2] = {0, 0}, origin[2] = {0, 0};
  TileGeometry g;
  if (!scaleCountFromInput(call, IN_SCALES, &J)) call.fail("dytile2:badScale", kScalesMessage);
  if (!imageSizeFromInput(call, IN_IMAGE_SIZE, size)) call.fail("dytile2:badInput", kSizeMessage);
  if (!tileFromInput(call, IN_TILE, size, &g.tileRows, &g.tileColumns)) call.fail("dytile2:badInput", kTileMessage);
  if (!wholeNumbersFromInput(call, IN_ORIGIN, 2, 1.0, kMaxExtent, origin))
    call.fail("dytile2:badInput", "dytile2 requires ORIGIN as [row column] of DATA(1,1) in the image [ORIGIN].");
  g.imageRows = size[0];
  g.imageColumns = size[1];
  DataWindow window;
  if (!dataWindowOf([&] { return forwardWindow(size[0], size[1], g.tileRows, g.tileColumns, J); }, &window))
    call.fail("dytile2:outOfMemory", "dytile2 could not obtain working memory.");
  // The tile and image fields of g must be set by now; g is passed by address here and goes on to
  // forwardTile afterwards.
  if (!dataCovers(call, IN_DATA, origin, size, window, &g))
    call.fail("dytile2:badInput",
              "dytile2 requires DATA inside the image and covering the window that dytile2(J, TILE, "
              "IMAGE_SIZE) gives [DATA].");

  // Do the job. Planes that are not asked for go to scratch, except
  // LOWPASSES, which is then not formed at all.
  const std::size_t TM = static_cast<std::size_t>(g.tileRows.length());
  const std::size_t TN = static_cast<std::size_t>(g.tileColumns.length());
  // A call with no output requested still produces LOWPASS.
  const int wanted = nlhs < 1 ? 1 : nlhs;
  // The J pages of a plane lie side by side as columns: an 8 x 8 tile with J = 3 gives an 8 x 24
  // HOR_DETAIL, and J = 0 gives planes of no columns.
  const std::size_t columns[OUTPUT_COUNT] = {TN, TN * J, TN * J, TN * J};
  const double* data = call.realData(IN_DATA);
  double* planes[OUTPUT_COUNT] = {nullptr, nullptr, nullptr, nullptr};
  for (int slot = 0; slot < wanted; ++slot) planes[slot] = call.createOutput(slot, TM, columns[slot]);
  runStep(
      call,
      [&] {
        // The vectors must outlive the forwardTile call that writes through their pointers.
        std::vector<double> scratch[OUT_LOWPASSES];
        // With two outputs asked for, only slot 2, VER_DETAIL, gets scratch; the loop stops before
        // slot 3, whose pointer stays null.
        for (int slot = wanted; slot < OUT_LOWPASSES; ++slot) {
          scratch[slot].resize(TM * columns[slot]);
          planes[slot] = scratch[slot].data();
        }
        forwardTile(data, g, J, planes[OUT_LOWPASS], planes[OUT_HOR_DETAIL], planes[OUT_VER_DETAIL],
                    planes[OUT_LOWPASSES]);
      },
      "dytile2:outOfMemory", "dytile2 could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dytile2, "dytile2", dytile2Gateway, OUTPUT_COUNT, INPUT_COUNT)
