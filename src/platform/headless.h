// Controls of the headless back end, for tests and the companion tool: key
// states, queued key presses, the mouse and the clock are all set by hand.
#pragma once

#include <functional>

namespace platform::headless {

// Clears every key, the key queue, the mouse, the clock and the present hook.
// init() leaves them alone, so a test can set input up before a run starts.
void reset();
void setkey(int scancode, bool down);
void queuekey(int code);
void setmouse(int x, int y, int buttons);
void setmickeys(int mx, int my);
void setticks(long ticks);
void advanceticks(long ticks);

// Called by present() each time a frame is shown; tests use it to play input
// frame by frame (for example to press Escape after a number of frames).
void onpresent(std::function<void(int framenumber)> hook);
int presentcount();

// Total milliseconds asked of delayms() (delays do not sleep headless).
long delayedms();

// The fine clock: moved by hand, and by sleepuntil(), which does not sleep
// headless but moves the clock to the time asked for and counts the wait.
void advancemicroseconds(long long us);
long long sleptmicroseconds();

}  // namespace platform::headless
