#include "platform/input.h"

#include "platform/state.h"

namespace platform {

void removekeyboard() { state.keyboardremoved = true; }
void installkeyboard() { state.keyboardremoved = false; }

void clearkeyboardstatusbyte() {}

static int screenmotion(int windowmotion, int &rest) {
  const int total = windowmotion + rest;
  const int moved = total / state.scale;
  rest = total - moved * state.scale;
  return moved;
}

MouseState screenmouse(int windowx, int windowy, int buttons) {
  MouseState m;
  m.x = (windowx - state.offsetx) / state.scale;
  m.y = (windowy - state.offsety) / state.scale;
  m.buttons = buttons;
  return m;
}

void screenmickeys(int windowmx, int windowmy, int *mx, int *my) {
  *mx = screenmotion(windowmx, state.mickeyrestx);
  *my = screenmotion(windowmy, state.mickeyresty);
}

}  // namespace platform
