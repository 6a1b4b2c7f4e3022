// The viewer loop, movement and the mouse poll.
#pragma once

#include <cstdint>

#include "core/world.h"

struct MouseInput {
  int32_t mousex = 0, mousey = 0;
  int32_t lastmousex = 0, lastmousey = 0;
  int32_t mickeyx = 0, mickeyy = 0;
  int32_t leftbutton = 0, rightbutton = 0;
  int32_t middlebutton = 0;
  int32_t wheel = 0;  // clicks gathered since a loop last took them (positive: up)
};
extern MouseInput mouseinput;

struct ViewerState {
  int32_t move = 0;
  long framestart = 0;
  int32_t countdown = 5;
  int32_t displayed = 0;
  int32_t phase = 0;
};
extern ViewerState viewer;

void resetviewer();
// No forward move and no mouse movement counted yet (start-up).
void resetviewermotion();
void viewerloop();
void movement();
void readmouse();
