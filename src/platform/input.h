// Keyboard and mouse. Keys are scan codes, named in platform/keys.h.
#pragma once

#include "platform/keys.h"

namespace platform {

bool keydown(int scancode);

// Whether a key press is waiting in the system's key buffer, and reading one
// (its ASCII code in the low byte, scan code in the high byte).
bool keywaiting();
int readkey();
void clearkeybuffer();

// The warning screen hands the keyboard back to the system's key buffer. Under
// X11 typed keys always reach the same buffer, so this only records the fact.
void removekeyboard();
void installkeyboard();

// Called by loops that wait for the mouse or keys to change without showing a
// frame. The real handlers update the state by themselves; the headless back
// end moves its input script on by one frame.
void nextinput();

struct MouseState {
  int x = 0, y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};
MouseState mouse();
void mousemickeys(int *mx, int *my);
// Clicks of the mouse wheel since the last call: positive turned away from
// the user (up), negative towards.
int mousewheel();
void positionmouse(int x, int y);

// The keyboard status byte of the old PC BIOS (shift and lock states). Linux has
// none; clearing it is a no-op kept so the shutdown reads as designed.
void clearkeyboardstatusbyte();

}  // namespace platform
