// Sectors as a whole: moved by the arrow keys or dragged with Alt, copied and
// pasted (Ctrl+C, Ctrl+V), deleted after a confirmation (Ctrl+Delete).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/world.h"
#include "editor/windows.h"

// Moves every corner of the sector, and the lights standing in it, by the
// offset; planes and texture spaces made again.
void movesector(Sector *s, int32_t dx, int32_t dy, int32_t dz);

// Alt held and the left button pressed in a wire view: the current sector
// follows the mouse in whole grid steps (GRID off: in the view's steps).
void sectordrag(Window *v);

// A name no sector of the current world has: the name itself when free,
// else the name with " 2", " 3" ... (cut to fit a name field).
std::string uniquesectorname(const char *name);

// The copy Ctrl+C keeps: the sector's name and polys, each portal with the
// name of the sector it leads to (the sectors themselves may be rebuilt by an
// undo before the paste).
struct Clipboard {
  std::string name;
  std::vector<Poly *> polys, bounds;  // detached copies, portals cleared
  std::vector<std::string> polytargets, boundtargets;
  bool empty() const { return polys.empty() && bounds.empty(); }
};
extern Clipboard clipboard;
void clearclipboard();

void copysector(const Sector *s);
// A new sector from the clipboard, one grid step off in x and z, made
// current; portals lead to the sectors of their names (a portal whose sector
// is gone becomes a wall). Null when there is nothing to paste.
Sector *pastesector();

// Takes the sector out of the world: portals into it (in every sector and
// among the polys waiting for Insert) become walls, so the world stays
// loadable. The sector is kept until the editor ends.
void deletesector(Sector *s);
// Asks "Delete sector ...? Y deletes it, any other key keeps it" and waits.
void confirmdeletesector();

// What the editor loop calls once a turn for the sector keys; s is the
// selected window (arrow keys move in its axes when it is the front or the
// side view, else in x and z).
void sectorkeys(Window *s);
// Frees the clipboard and the deleted sectors (a new editor run).
void resetsectors();
