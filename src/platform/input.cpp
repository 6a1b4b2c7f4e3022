/*
 * Turns window pixels into screen pixels using the scale and offsets in platformstate, and records
 * whether the keyboard is removed.
 */
#include "platform/input.h"

#include "platform/state.h"

namespace platform {

void removekeyboard() { platformstate.keyboardremoved = true; }
void installkeyboard() { platformstate.keyboardremoved = false; }

void clearkeyboardstatusbyte() {}

static int screenmotion(int windowmotion, int &rest) {
  const int total = windowmotion + rest;
  const int moved = total / platformstate.scale;
  // At scale 3 a motion of 5 gives 1 and keeps 2; a further 1 then gives another 1, so slow motion
  // is not lost.
  rest = total - moved * platformstate.scale;
  return moved;
}

MouseState screenmouse(int windowx, int windowy, int buttons) {
  MouseState m;
  m.x = (windowx - platformstate.offsetx) / platformstate.scale;
  m.y = (windowy - platformstate.offsety) / platformstate.scale;
  m.buttons = buttons;
  return m;
}

void screenmickeys(int windowmx, int windowmy, int *mx, int *my) {
  *mx = screenmotion(windowmx, platformstate.mickeyrestx);
  *my = screenmotion(windowmy, platformstate.mickeyresty);
}

}  // namespace platform
