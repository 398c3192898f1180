// SPDX-License-Identifier: BSD-3-Clause
// dyrectile2: the exact inverse cascade over one tile of a matrix, from the
// part of the planes that the tile depends on.
//   WINDOW = dyrectile2(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = dyrectile2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
// The arguments and their checks are those of every inverse tile plug-in
// (inverse_tile_gateway.h).

#include "host/host_entry.h"
#include "host/string_table.h"
#include "tiles/exact_tile.h"
#include "tiles/inverse_tile_gateway.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
void dyrectile2Gateway(HostCall& call) { serveInverseTile({"dyrectile2", exactInverseWindow, exactInverseTile}, call); }
}  // namespace

DY_HOST_ENTRY(dyrectile2, "dyrectile2", dyrectile2Gateway, 1, inverse_tile_gateway::INPUT_COUNT)
