// Controls of the headless back end, for tests and the companion tool: key
// states, queued key presses, the mouse and the clock are all set by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::headless {

// Clears every key, the key queue, the mouse, the clock and the present hook.
// init() leaves them alone, so a test can set input up before a run starts.
void reset();
void setkey(int scancode, bool down);
void queuekey(int code);
void setmouse(int x, int y, int buttons);
void setmickeys(int mx, int my);
// Wheel clicks for the next mousewheel() read (positive: turned up).
void setwheel(int clicks);
void setticks(long ticks);
void advanceticks(long ticks);

// Called by present() each time a frame is shown; tests use it to play input
// frame by frame (for example to press Escape after a number of frames).
void onpresent(std::function<void(int framenumber)> hook);
int presentcount();
// Called each time the input script moves on, with the number of the frame
// that takes effect (0 the first; from the script's size on, the last frame
// stays in effect): for events that come in between frames, as a signal does.
void oninput(std::function<void(int frame)> hook);

// What the window shows: the screen's own pixels at scale 1, else each of them
// as a scale x scale block; rows back to back. Pointer positions and mickeys
// set here are in window pixels, as the X server reports them.
struct WindowPicture {
  const uint8_t *pixels = nullptr;
  int width = 0, height = 0;
};
WindowPicture window();

// A script of input frames, played one frame per shown frame: frame 0 takes
// effect at once, each present() (and each nextinput()) moves on to the next.
// A frame sets the held keys (every other key is released), the pointer and
// its buttons, the mickeys and wheel clicks reported by the next mouse read, and queues its
// typed characters for the key buffer. After the last frame the input stays
// as the last frame left it (mickeys and typed characters are not repeated).
struct InputFrame {
  std::vector<int> keys;  // scan codes held
  int x = 0, y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int mickeyx = 0, mickeyy = 0;
  std::string typed;
  int wheel = 0;  // clicks, positive turned up
};
void playscript(std::vector<InputFrame> frames);
// Frames of the script not yet taken effect.
int framesleft();

// Total milliseconds asked of delayms() (delays do not sleep headless).
long delayedms();

// The fine clock: moved by hand, and by sleepuntil(), which does not sleep
// headless but moves the clock to the time asked for and counts the wait.
void advancemicroseconds(long long us);
long long sleptmicroseconds();

}  // namespace platform::headless
