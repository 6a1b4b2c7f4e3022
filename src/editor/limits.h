// What one sector block of the world file can hold, so that the editor refuses
// a change the writer would refuse at the end.
#pragma once

#include <cstdint>

#include "core/world.h"
#include "world/writer.h"

// Distinct corner positions of the sector's bounds and polys.
int32_t cornerpositions(const Sector *sector);
// Whether the writer can write the sector (at most MAXWRITEVERTICES positions).
bool writable(const Sector *sector);
