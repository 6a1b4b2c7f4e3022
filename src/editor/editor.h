// The editor: its windows, buttons and sector list, and the loop that reads
// the keys and the mouse, switches modes, hands the pointer to the active edit
// mode or to the view navigation, and draws.
#pragma once

#include <cstdint>
#include <string>

#include "core/world.h"
#include "editor/windows.h"

// An edit mode is called once per frame with the selected wire view.
using EditMode = void (*)(Window *view);

// The edit modes of the dispatch table; a mode left empty does nothing.
struct EditModes {
  EditMode light = nullptr;
  EditMode circle = nullptr;  // POLY with FLOOR
  EditMode wall = nullptr;    // POLY with WALL
  EditMode box = nullptr;     // POLY with BOX
  EditMode select = nullptr;  // SELECT with BOX
};
extern EditModes editmodes;

// A key that acts once per press, and again every frame once it has been held
// for REPEATDELAYUS.
constexpr long long REPEATDELAYUS = 500000;
struct KeyRepeat {
  bool down = false;
  long long since = 0;  // when it went down, on the platform's fine clock
};

struct Editor {
  Window *textured = nullptr, *top = nullptr, *front = nullptr, *sectors = nullptr,
         *buttons = nullptr;
  Button *point = nullptr, *poly = nullptr, *move = nullptr, *select = nullptr, *light = nullptr;
  Button *grid = nullptr, *sectorbound = nullptr, *newsector = nullptr, *invert = nullptr;
  Button *box = nullptr, *wall = nullptr, *floor = nullptr, *texture = nullptr;
  Button *vx = nullptr, *vy = nullptr, *vz = nullptr;
  TextWindow *seclist = nullptr;

  Button *mode = nullptr;   // MOVE, POLY, POINT, SELECT or LIGHT
  Button *shape = nullptr;  // BOX, WALL or FLOOR
  int32_t gridsize = 10;
  // The grid the edit modes snap to, in world units (gridsize pixels at the
  // views' first scale of 20); the grid keys step it through GRIDSIZES.
  int32_t gridunits = 200;
  int32_t texturenumber = 1;
  Poly *deleted = nullptr, *deletedtail = nullptr;  // linked through the polys' next
  int32_t shotcounter = 10;
  // A short message shown at the bottom of the screen for noticeframes
  // frames; a second line after a line break takes the status line's place.
  char notice[200] = {};
  int32_t noticeframes = 0;
  KeyRepeat del, insert;
};
extern Editor editor;

// The smallest frame the editor runs in: its windows reach (631, 391) and the
// status line lies below them.
constexpr uint32_t EDITORWIDTH = 640, EDITORHEIGHT = 420;
// The frame the editor gets when started from the command line without a size.
constexpr int32_t EDITORFRAMEWIDTH = 640, EDITORFRAMEHEIGHT = 480;

// Frees the windows and the deleted polys and empties the editor's state.
void reseteditor();

// The editor; ends the run through statusexit after writing its world file
// ("test.txt" unless the run named another, worldfile.h).
[[noreturn]] void runeditor();

// The pieces of runeditor: the set-up (which ends the run on a frame smaller
// than EDITORWIDTH x EDITORHEIGHT), and one turn of the loop.
void starteditor();
void editorframe();

// Gives the notice shown below the windows.
void notice(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The editor's state in one line: mode, shape, the switches that are on, the
// current sector, the texture number and the polys waiting for Insert.
std::string statusline();

// Gives the sector a new name, and the portals into it in every world with it;
// refused, with a notice saying why, for an empty name, one with a double
// quote, one too long, or one another sector already has.
bool renamesectorto(Sector *s, const char *name);

void modebuttons();
void deletepoly(Poly *poly);
// Takes poly out of cursector's lists and frees it: a shape the editor refuses.
void discardpoly(Poly *poly);
void undeletepoly();
void makeportal();
