// Lit surfaces: a poly's texture combined once with its light grid at a
// reduced resolution, and kept until the level or the lighting changes.
#pragma once

#include "core/world.h"

// Makes sure the poly's surface exists at the level and is up to date.
void buildsurface(Poly *poly, int level);
// A new frame for the surfaces: when they hold more than the budget
// ("surfacebudget"), those least recently drawn are freed.
void agesurfaces();
// Makes the poly's surface a spot copy of its clean surface at surflevel,
// without a spot: the copy not painted last (SPOTCOPIES), where the texels
// its own last spot painted are put back,
// or the copy is taken afresh when the surface was made again at another
// level (a surface handed in from outside joins the store as the clean one).
void spotclean(Poly *poly);
