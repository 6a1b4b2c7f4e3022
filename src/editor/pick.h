// Picking what the views show: corners and lines of the wire views, picked
// within a few pixels and dragged on the grid in the POINT mode, and the poly
// under the pointer in the textured view.
#pragma once

#include <cstdint>
#include <vector>

#include "core/world.h"
#include "editor/windows.h"

// How near the pointer a corner or a line must lie to be picked, in pixels.
constexpr int32_t PICKREACH = 4;

// What a press in a wire view picked: the corners that lie where the picked
// corner lies in the view (every poly of every sector that shares it), and
// for a line those of its second end too.
struct Picked {
  std::vector<Point *> first, second;  // second empty: a corner was picked
  std::vector<Poly *> polys;           // every poly that holds one of them
  bool line() const { return !second.empty(); }
  bool empty() const { return first.empty(); }
};

// The corner within PICKREACH pixels of the frame-buffer pixel, the nearest;
// failing that the nearest line within PICKREACH; nothing when neither is.
Picked pickinview(const Window *v, int32_t px, int32_t py);

// POINT mode in a wire view: a press picks a corner or a line and the drag
// moves it (snapped to the grid in the two axes the view shows) wherever it
// is shared; D during the drag puts it back.
void pointmode(Window *v);

// The poly of any sector seen at the frame-buffer pixel of the textured view
// (plain portals are looked through); null when none is.
Poly *pickintextured(const Window *textured, int32_t px, int32_t py);
// The sector holding the poly in either list; null when none does.
Sector *sectorofpoly(const Poly *poly);

// Set by a pick in the textured view: the renderer's own aim (the poly at the
// middle of the view) does not replace it until the textured camera moves.
extern bool aimpicked;
