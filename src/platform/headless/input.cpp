/*
 * Answers keyboard and mouse reads from one record, headlessinput, which setters fill by hand and
 * advancescript() fills from a script. Reading a queued key, the mickeys or the wheel uses it up;
 * held keys and the pointer stay until changed.
 */
#include "platform/input.h"

#include "platform/endings.h"
#include "platform/headless/state.h"

namespace platform {

HeadlessInput headlessinput;

// Guards each index into the keys array: codes outside 0 to 126 read as up and are ignored when
// set.
static bool iskey(int scancode) { return scancode >= 0 && scancode < key::count; }

bool keydown(int scancode) { return iskey(scancode) && headlessinput.keys[scancode]; }

bool keywaiting() { return !headlessinput.queued.empty(); }

int readkey() {
  if (headlessinput.queued.empty()) return 0;
  const int code = headlessinput.queued.front();
  headlessinput.queued.pop_front();
  return code;
}

void clearkeybuffer() { headlessinput.queued.clear(); }

void nextinput() { advancescript(); }

void advancescript() {
  HeadlessInput &in = headlessinput;
  if (in.scriptnext >= in.script.size()) {
    // Past the end only the hook is called, and the counter moves only when there is one: after a
    // script of 3 frames it gets 3, 4, 5.
    if (in.inputhook) in.inputhook(int(in.scriptnext++));
    return;
  }
  const headless::InputFrame &f = in.script[in.scriptnext++];
  for (bool &k : in.keys) k = false;
  for (int code : f.keys)
    if (iskey(code)) in.keys[code] = true;
  in.mousex = f.x;
  in.mousey = f.y;
  in.mousebuttons = f.buttons;
  // Mickeys and wheel clicks replace what was not read, while typed characters below join the
  // queue.
  in.mickeyx = f.mickeyx;
  in.mickeyy = f.mickeyy;
  in.wheel = f.wheel;
  // The cast keeps a character above 127 from turning negative; the high byte, for the scan code,
  // stays 0.
  for (char c : f.typed) in.queued.push_back(static_cast<unsigned char>(c));
  // scriptnext has already moved on, so one less names the frame just applied.
  if (in.inputhook) in.inputhook(int(in.scriptnext - 1));
}

MouseState mouse() {
  return screenmouse(headlessinput.mousex, headlessinput.mousey, headlessinput.mousebuttons);
}

void mousemickeys(int *mx, int *my) {
  screenmickeys(headlessinput.mickeyx, headlessinput.mickeyy, mx, my);
  headlessinput.mickeyx = headlessinput.mickeyy = 0;
}

int mousewheel() {
  const int clicks = headlessinput.wheel;
  headlessinput.wheel = 0;
  return clicks;
}

void positionmouse(int x, int y) {
  // Stored in window pixels, as mouse() divides by the scale again: at scale 3, x 10 is kept as
  // 30.
  headlessinput.mousex = x * platformstate.scale;
  headlessinput.mousey = y * platformstate.scale;
}

namespace headless {

void reset() {
  // Replacing the whole record also drops the script, both hooks and the counters.
  headlessinput = HeadlessInput{};
  resetendings();
}

void setkey(int scancode, bool down) {
  if (iskey(scancode)) headlessinput.keys[scancode] = down;
}
void queuekey(int code) { headlessinput.queued.push_back(code); }
void setmouse(int x, int y, int buttons) {
  headlessinput.mousex = x;
  headlessinput.mousey = y;
  headlessinput.mousebuttons = buttons;
}
void setmickeys(int mx, int my) {
  headlessinput.mickeyx = mx;
  headlessinput.mickeyy = my;
}
void setwheel(int clicks) { headlessinput.wheel = clicks; }
void setticks(long t) { headlessinput.ticks = t; }
void advanceticks(long t) { headlessinput.ticks += t; }
void onpresent(std::function<void(int)> hook) { headlessinput.presenthook = std::move(hook); }
void oninput(std::function<void(int)> hook) { headlessinput.inputhook = std::move(hook); }
int presentcount() { return headlessinput.presents; }
long delayedms() { return headlessinput.delayed; }
void advancemicroseconds(long long us) { headlessinput.microseconds += us; }
long long sleptmicroseconds() { return headlessinput.slept; }

void playscript(std::vector<InputFrame> frames) {
  headlessinput.script = std::move(frames);
  headlessinput.scriptnext = 0;
  // Frame 0 takes effect before this returns; an empty script leaves the input as it was.
  advancescript();
}

int framesleft() {
  const size_t size = headlessinput.script.size(), next = headlessinput.scriptnext;
  // scriptnext can pass the size, and the unsigned subtraction would then wrap.
  return next < size ? static_cast<int>(size - next) : 0;
}

}  // namespace headless
}  // namespace platform
