// dyrectile2: the exact inverse cascade over one tile of a matrix, from the
// part of the planes that the tile depends on.
//   WINDOW = dyrectile2(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = dyrectile2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
// The arguments and their checks are those of every inverse tile plug-in
// (inverse_tile_gateway.h).

#include "host/mex_api.h"
#include "host/string_table.h"
#include "tiles/exact_tile.h"
#include "tiles/inverse_tile_gateway.h"

DY_STRING_TABLE("MATLAB R11 native")

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  serveInverseTile({"dyrectile2", exactInverseWindow, exactInverseTile}, nlhs, plhs, nrhs, prhs);
}
