// Lit surfaces: a poly's texture combined once with its light grid at a
// reduced resolution, and kept until the level or the lighting changes.
#pragma once

#include "core/world.h"

// Makes sure the poly's surface exists at the level and is up to date.
void buildsurface(Poly *poly, int level);
