// Every pointer into the edited world's sectors and polys that is held outside
// the world's own lists, in one table. An undo step rebuilds curworld's sectors
// and polys and frees the old ones; the table is how the restore finds each
// pointer it must move. A state struct that gains a pointer to a sector or a
// poly lists it here: a test reads the state structs and fails on one that is
// not in the table.
//
// Pointers inside the worlds themselves (the portals of every world, each
// light's sector) are not in the table: the step keeps them with the world.
#pragma once

#include <vector>

#include "core/world.h"

// What becomes of a pointer when the world is rebuilt from a step.
enum class Follow {
  place,   // the sector or poly at its place in the rebuilt world; none when there is none
  forget,  // none: nothing reads it between editor turns
  step,    // the step gives it back (the step keeps what it points at)
};

struct WorldPointer {
  const char *name;  // as the code spells it: "model.cursector"
  Follow follow;
  Sector **sector;  // exactly one of these two
  Poly **poly;
};

const std::vector<WorldPointer> &worldpointers();
