#include "platform/input.h"

#include <allegro.h>

#include "platform/headless.h"
#include "platform/state.h"

namespace platform {

HeadlessInput headlessinput;

static bool real() { return state.backend == Backend::Allegro && state.initialised; }

bool keydown(int scancode) {
  if (scancode < 0 || scancode >= KEY_MAX) return false;
  if (real()) return key[scancode] != 0;
  return headlessinput.keys[scancode];
}

bool keywaiting() {
  if (real()) return keypressed() != 0;
  return !headlessinput.queued.empty();
}

int readkey() {
  if (real()) return ::readkey();
  if (headlessinput.queued.empty()) return 0;
  const int code = headlessinput.queued.front();
  headlessinput.queued.pop_front();
  return code;
}

void clearkeybuffer() {
  if (real())
    clear_keybuf();
  else
    headlessinput.queued.clear();
}

void removekeyboard() { state.keyboardremoved = true; }
void installkeyboard() { state.keyboardremoved = false; }

void nextinput() {
  if (!real()) advancescript();
}

void advancescript() {
  HeadlessInput &in = headlessinput;
  if (in.scriptnext >= in.script.size()) return;
  const headless::InputFrame &f = in.script[in.scriptnext++];
  for (bool &k : in.keys) k = false;
  for (int code : f.keys)
    if (code >= 0 && code < KEY_MAX) in.keys[code] = true;
  in.mousex = f.x;
  in.mousey = f.y;
  in.mousebuttons = f.buttons;
  in.mickeyx = f.mickeyx;
  in.mickeyy = f.mickeyy;
  for (char c : f.typed) in.queued.push_back(static_cast<unsigned char>(c));
}

MouseState mouse() {
  MouseState m;
  if (real()) {
    if (mouse_needs_poll()) poll_mouse();
    m.x = mouse_x;
    m.y = mouse_y;
    m.buttons = mouse_b;
  } else {
    m.x = headlessinput.mousex;
    m.y = headlessinput.mousey;
    m.buttons = headlessinput.mousebuttons;
  }
  return m;
}

void mousemickeys(int *mx, int *my) {
  if (real()) {
    get_mouse_mickeys(mx, my);
    return;
  }
  *mx = headlessinput.mickeyx;
  *my = headlessinput.mickeyy;
  headlessinput.mickeyx = headlessinput.mickeyy = 0;
}

void positionmouse(int x, int y) {
  if (real()) {
    position_mouse(x, y);
  } else {
    headlessinput.mousex = x;
    headlessinput.mousey = y;
  }
}

void clearkeyboardstatusbyte() {}

namespace headless {

void reset() {
  headlessinput.queued.clear();
  for (bool &k : headlessinput.keys) k = false;
  headlessinput.mousex = headlessinput.mousey = headlessinput.mousebuttons = 0;
  headlessinput.mickeyx = headlessinput.mickeyy = 0;
  headlessinput.ticks = 0;
  headlessinput.delayed = 0;
  headlessinput.microseconds = 0;
  headlessinput.slept = 0;
  headlessinput.presents = 0;
  headlessinput.presenthook = nullptr;
  headlessinput.script.clear();
  headlessinput.scriptnext = 0;
}

void setkey(int scancode, bool down) {
  if (scancode >= 0 && scancode < KEY_MAX) headlessinput.keys[scancode] = down;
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
void setticks(long t) { headlessinput.ticks = t; }
void advanceticks(long t) { headlessinput.ticks += t; }
void onpresent(std::function<void(int)> hook) { headlessinput.presenthook = std::move(hook); }
int presentcount() { return headlessinput.presents; }
long delayedms() { return headlessinput.delayed; }
void advancemicroseconds(long long us) { headlessinput.microseconds += us; }
long long sleptmicroseconds() { return headlessinput.slept; }

void playscript(std::vector<InputFrame> frames) {
  headlessinput.script = std::move(frames);
  headlessinput.scriptnext = 0;
  advancescript();
}

int framesleft() {
  return static_cast<int>(headlessinput.script.size() - headlessinput.scriptnext);
}

}  // namespace headless
}  // namespace platform
