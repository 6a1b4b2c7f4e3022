#include "platform/input.h"

#include <allegro.h>

#include "platform/headless.h"
#include "platform/state.h"

namespace platform {

// Every key name is the library's scan code.
static_assert(key::a == KEY_A);
static_assert(key::b == KEY_B);
static_assert(key::c == KEY_C);
static_assert(key::d == KEY_D);
static_assert(key::e == KEY_E);
static_assert(key::f == KEY_F);
static_assert(key::g == KEY_G);
static_assert(key::h == KEY_H);
static_assert(key::i == KEY_I);
static_assert(key::j == KEY_J);
static_assert(key::k == KEY_K);
static_assert(key::l == KEY_L);
static_assert(key::m == KEY_M);
static_assert(key::n == KEY_N);
static_assert(key::o == KEY_O);
static_assert(key::p == KEY_P);
static_assert(key::q == KEY_Q);
static_assert(key::r == KEY_R);
static_assert(key::s == KEY_S);
static_assert(key::t == KEY_T);
static_assert(key::u == KEY_U);
static_assert(key::v == KEY_V);
static_assert(key::w == KEY_W);
static_assert(key::x == KEY_X);
static_assert(key::y == KEY_Y);
static_assert(key::z == KEY_Z);
static_assert(key::num0 == KEY_0);
static_assert(key::num1 == KEY_1);
static_assert(key::num2 == KEY_2);
static_assert(key::num3 == KEY_3);
static_assert(key::num4 == KEY_4);
static_assert(key::num5 == KEY_5);
static_assert(key::num6 == KEY_6);
static_assert(key::num7 == KEY_7);
static_assert(key::num8 == KEY_8);
static_assert(key::num9 == KEY_9);
static_assert(key::pad0 == KEY_0_PAD);
static_assert(key::pad1 == KEY_1_PAD);
static_assert(key::pad2 == KEY_2_PAD);
static_assert(key::pad3 == KEY_3_PAD);
static_assert(key::pad4 == KEY_4_PAD);
static_assert(key::pad5 == KEY_5_PAD);
static_assert(key::pad6 == KEY_6_PAD);
static_assert(key::pad7 == KEY_7_PAD);
static_assert(key::pad8 == KEY_8_PAD);
static_assert(key::pad9 == KEY_9_PAD);
static_assert(key::f1 == KEY_F1);
static_assert(key::f2 == KEY_F2);
static_assert(key::f3 == KEY_F3);
static_assert(key::f4 == KEY_F4);
static_assert(key::f5 == KEY_F5);
static_assert(key::f6 == KEY_F6);
static_assert(key::f7 == KEY_F7);
static_assert(key::f8 == KEY_F8);
static_assert(key::f9 == KEY_F9);
static_assert(key::f10 == KEY_F10);
static_assert(key::f11 == KEY_F11);
static_assert(key::f12 == KEY_F12);
static_assert(key::escape == KEY_ESC);
static_assert(key::tilde == KEY_TILDE);
static_assert(key::minus == KEY_MINUS);
static_assert(key::equals == KEY_EQUALS);
static_assert(key::backspace == KEY_BACKSPACE);
static_assert(key::tab == KEY_TAB);
static_assert(key::openbrace == KEY_OPENBRACE);
static_assert(key::closebrace == KEY_CLOSEBRACE);
static_assert(key::enter == KEY_ENTER);
static_assert(key::colon == KEY_COLON);
static_assert(key::quote == KEY_QUOTE);
static_assert(key::backslash == KEY_BACKSLASH);
static_assert(key::backslash2 == KEY_BACKSLASH2);
static_assert(key::comma == KEY_COMMA);
static_assert(key::stop == KEY_STOP);
static_assert(key::slash == KEY_SLASH);
static_assert(key::space == KEY_SPACE);
static_assert(key::insert == KEY_INSERT);
static_assert(key::del == KEY_DEL);
static_assert(key::home == KEY_HOME);
static_assert(key::end == KEY_END);
static_assert(key::pgup == KEY_PGUP);
static_assert(key::pgdn == KEY_PGDN);
static_assert(key::left == KEY_LEFT);
static_assert(key::right == KEY_RIGHT);
static_assert(key::up == KEY_UP);
static_assert(key::down == KEY_DOWN);
static_assert(key::slashpad == KEY_SLASH_PAD);
static_assert(key::asterisk == KEY_ASTERISK);
static_assert(key::minuspad == KEY_MINUS_PAD);
static_assert(key::pluspad == KEY_PLUS_PAD);
static_assert(key::delpad == KEY_DEL_PAD);
static_assert(key::enterpad == KEY_ENTER_PAD);
static_assert(key::prtscr == KEY_PRTSCR);
static_assert(key::pause == KEY_PAUSE);
static_assert(key::lshift == KEY_LSHIFT);
static_assert(key::rshift == KEY_RSHIFT);
static_assert(key::lcontrol == KEY_LCONTROL);
static_assert(key::rcontrol == KEY_RCONTROL);
static_assert(key::alt == KEY_ALT);
static_assert(key::altgr == KEY_ALTGR);
static_assert(key::lwin == KEY_LWIN);
static_assert(key::rwin == KEY_RWIN);
static_assert(key::menu == KEY_MENU);
static_assert(key::scrlock == KEY_SCRLOCK);
static_assert(key::numlock == KEY_NUMLOCK);
static_assert(key::capslock == KEY_CAPSLOCK);
static_assert(key::count == KEY_MAX);

HeadlessInput headlessinput;

static bool real() { return state.backend == Backend::Allegro && state.initialised; }

bool keydown(int scancode) {
  if (scancode < 0 || scancode >= KEY_MAX) return false;
  if (real()) return ::key[scancode] != 0;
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
