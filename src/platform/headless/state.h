// What the headless back end keeps (internal to src/platform/headless): a
// screen in memory and input set by hand or played from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/state.h"

namespace platform {

// A picture in memory with its rows back to back; empty when there is none.
struct Picture {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t *> line;
  int width = 0, height = 0;
  // A cleared picture of width x height; false, leaving it empty, without the memory.
  bool make(int width, int height);
  void free() { *this = Picture{}; }
  Rows rows() const { return line.empty() ? Rows{} : Rows{line.data(), width, height}; }
};

struct HeadlessState {
  Picture screen;
  Picture window;  // the screen widened by scale, when above 1
};
extern HeadlessState headlessstate;

struct HeadlessInput {
  bool keys[key::count] = {};
  std::deque<int> queued;
  int mousex = 0, mousey = 0, mousebuttons = 0;
  int mickeyx = 0, mickeyy = 0;
  int wheel = 0;  // clicks not yet read
  long ticks = 0;
  long delayed = 0;
  long long microseconds = 0;  // the fine clock
  long long slept = 0;         // microseconds asked of sleepuntil()
  int presents = 0;
  std::function<void(int)> presenthook;
  std::function<void(int)> inputhook;
  std::vector<headless::InputFrame> script;
  size_t scriptnext = 0;  // the next frame to take effect
};
extern HeadlessInput headlessinput;

// Applies the script's next frame, when there is one.
void advancescript();

}  // namespace platform
