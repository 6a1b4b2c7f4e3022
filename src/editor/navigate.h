// Getting about a large world in the editor: zooming and panning the wire
// views, the grid's size, and finding rooms (the sector list scrolled and
// searched, a sector picked in the top view or where the textured camera
// stands).
#pragma once

#include <cstdint>

#include "core/world.h"
#include "editor/windows.h"

// The scales a wire view zooms through, in world units per pixel; 20 is the
// scale every view starts at.
constexpr int32_t ZOOMSCALES[] = {1, 2, 5, 10, 20, 40, 80, 160, 320, 640};
constexpr int ZOOMSTEPS =
    int(sizeof ZOOMSCALES / sizeof ZOOMSCALES[0]);  // The grid sizes the grid keys step through, in
                                                    // world units; 200 at start.
constexpr int32_t GRIDSIZES[] = {25, 50, 100, 200, 400, 800};
constexpr int GRIDSTEPS = int(sizeof GRIDSIZES / sizeof GRIDSIZES[0]);
// Grid dots are drawn in a wire view when they lie at least this many pixels
// apart.
constexpr int32_t GRIDDOTSPACING = 8;

// Whether the window is a wire view (top, front or side).
bool iswireview(const Window *w);

// Zooms the wire view by steps (positive: in, to fewer units a pixel) about
// the frame-buffer pixel (px, py): the world point under it stays under it.
void zoomview(Window *v, int steps, int32_t px, int32_t py);
// The smallest scale at which every corner of the world fits the view, the
// view centred on them; nothing in a world without corners.
void showwholeworld(Window *v);
// The view's camera on the middle of the sector's corners (in the two axes it
// shows; the third stays).
void centreonsector(Window *v, const Sector *s);

// Steps the grid size one place through GRIDSIZES (steps > 0: larger),
// stopping at both ends.
void stepgrid(int steps);
// The grid's dots in a wire view being redrawn (GRID on, the dots at least
// GRIDDOTSPACING pixels apart), under the world's outlines.
void drawgriddots(const Window *v);

// The sector whose corners enclose the world point seen at the frame-buffer
// pixel of the top view: among the sectors whose box of corners (x and z)
// holds it, those in front of every upright boundary poly first, and of
// those the one with the smallest box; null when no box holds it.
Sector *sectorattopview(const Window *top, int32_t px, int32_t py);
// Makes the sector current and scrolls the sector list to show it.
void makecurrent(Sector *s);

// The lines a text window shows at once, and scrolling it by lines (clamped
// to its lines); showing a line scrolls the least that brings it into view.
int32_t visiblelines(const TextWindow *t);
void scrolllist(TextWindow *t, int32_t lines);
void showlistline(TextWindow *t, int32_t line);

// The sector a typed text finds: the first whose name starts with it (case
// ignored), else the first whose name holds it; null when none does.
Sector *findbyname(const char *text);
// Find as you type: each key typed makes the sector found current and shows
// it in the list; Enter keeps it and centres the wire views on it, Escape
// goes back to the sector current before.
void findroom();

// What the editor loop calls once a turn, after the mode buttons: the wheel,
// the middle button and the navigation keys, for the selected window s
// (null when the pointer is over none).
void navigate(Window *s);
// Forgets the keys held (a new editor run).
void resetnavigation();

// The words after the status line: the grid size and the scales of the wire
// views.
const char *navigationstatus();
