// The edit modes of the wire views: walls, boxes and round rooms drawn with
// the mouse, the selection box, and placing lights. Each is called once per
// frame with the selected wire view and runs its own loop for a whole drag.
#pragma once

#include <cstdint>

#include "core/world.h"
#include "editor/windows.h"

// Towards 0 onto the grid (gridunits world units, 200 at start) when
// GRID is on; unchanged otherwise.
int32_t snap(int32_t v);
Point snap(const Point &p);

void assignpoint(Point *point, int32_t x, int32_t y, int32_t z);
// Gives first and the five polys after it the faces of the box spanned by the
// two corners, in the box builder's order, and their planes and texture space.
void reshapebox(Poly *first, const Point &c1, const Point &c2);
// Removes light i of the table; the lights after it move down by one.
void removelight(int32_t i);

void wallmode(Window *view);
void boxmode(Window *view);
void circlemode(Window *view);
void selectmode(Window *view);
void lightmode(Window *view);
