// dyitile2: the published inverse cascade over one tile of a matrix, from
// the part of the planes that the tile depends on.
//   WINDOW = dyitile2(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = dyitile2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
// The arguments and their checks are those of every inverse tile plug-in
// (inverse_tile_gateway.h).

#include "host/mex_api.h"
#include "host/string_table.h"
#include "tiles/inverse_tile_gateway.h"
#include "tiles/tile_cascade.h"

DY_STRING_TABLE("MATLAB R11 native")

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  serveInverseTile({"dyitile2", inverseWindow, inverseTile}, nlhs, plhs, nrhs, prhs);
}
