// SPDX-License-Identifier: BSD-3-Clause
// dyitile2: the published inverse cascade over one tile of a matrix, from
// the part of the planes that the tile depends on.
//   WINDOW = dyitile2(J, TILE, IMAGE_SIZE)
//   ARRAY_OUT = dyitile2(LOWPASS, HOR_DETAIL, VER_DETAIL, TILE, IMAGE_SIZE, ORIGIN)
// The arguments and their checks are those of every inverse tile plug-in
// (inverse_tile_gateway.h).

#include "host/host_entry.h"
#include "host/string_table.h"
#include "tiles/inverse_tile_gateway.h"
#include "tiles/tile_cascade.h"

DY_STRING_TABLE(DY_ENTRY100)

namespace {
void dyitile2Gateway(HostCall& call) { serveInverseTile({"dyitile2", inverseWindow, inverseTile}, call); }
}  // namespace

DY_HOST_ENTRY(dyitile2, "dyitile2", dyitile2Gateway, 1, inverse_tile_gateway::INPUT_COUNT)
