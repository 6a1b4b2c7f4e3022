// Undo and redo of the editor's changes to the world. Each editor turn that
// finds the world changed since the state last kept keeps a copy of it; going
// back or forward rebuilds the world from a kept copy, gives the other worlds'
// portals into it and the lights' sectors back, moves every pointer of the
// table of world pointers (editor/worldpointers.h) to the rebuilt sectors and
// polys, and lists the rebuilt sectors. A drag is one change, since a mode
// runs the whole of it inside one turn.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "core/world.h"
#include "editor/keptsectors.h"

// Changes that can be undone; beyond them the oldest state is let go.
constexpr size_t UNDOSTEPS = 200;

// A portal of another world, as a step keeps it: another world's polys are
// never freed by the editor, but renaming a sector renames the portals into it
// in every world, and its target is one of curworld's sectors that a restore
// rebuilds.
struct OutsidePortal {
  Poly *poly = nullptr;
  char name[NAMESIZE] = {};
  PortalRef target;
};

// The world as an editor turn found it: curworld's sectors (shared with the
// step before wherever they did not change), the portals of the other worlds
// that lead into them, the lights, the current sector, and the polys waiting
// for Insert (these last two are restored with the world but are not changes
// of their own).
struct Snapshot {
  std::vector<std::shared_ptr<const KeptSector>> sectors;
  std::vector<OutsidePortal> outside;
  std::vector<Light> lights;          // their sectors left out: held in lighthomes
  std::vector<PortalRef> lighthomes;  // each light's sector, as a place or another world's
  int cursector = -1;                 // place in sectors; -1 none
  KeptPolys deleted;
  long serial = 0;  // which state this is, for "saved since"
};

struct History {
  std::deque<std::unique_ptr<Snapshot>> steps;  // the oldest first
  size_t current = 0;                           // the step the world is in
  long nextserial = 0;
  long savedserial = -1;  // the state last written to (or read from) the world file
};
extern History history;

void resethistory();

// Keeps the world as a new step when it differs from the current one; the
// steps that could have been redone are dropped. The first call keeps the
// world as loaded, which counts as saved.
void commitchanges();
// Back to the step before, or on to the one after; false when there is none.
bool undo();
bool redo();
// Whether the world holds changes not written to the world file.
bool unsaved();
// The current state was just written to the world file.
void marksaved();
