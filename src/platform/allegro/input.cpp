/*
 * Answers the program's questions about keys and mouse from Allegro's live state, and gives
 * neutral answers while the platform is not initialised. Key presses take two paths: the library's
 * handler calls keyevent, which latches them, and keydown looks at the latch before the live key
 * array. endinputframe ages the latches and must run once a frame; showpresented does that for
 * drawn frames and nextinput for loops that only wait. Mouse values come in window pixels and go
 * through screenmouse and screenmickeys, while positionmouse converts the other way.
 */
#include "platform/input.h"

#include <atomic>

#include "platform/allegro/state.h"

namespace platform {

// Every key name is the library's scan code (compared as numbers: the two are
// different enumerations).
static_assert(int(key::a) == int(KEY_A));
static_assert(int(key::b) == int(KEY_B));
static_assert(int(key::c) == int(KEY_C));
static_assert(int(key::d) == int(KEY_D));
static_assert(int(key::e) == int(KEY_E));
static_assert(int(key::f) == int(KEY_F));
static_assert(int(key::g) == int(KEY_G));
static_assert(int(key::h) == int(KEY_H));
static_assert(int(key::i) == int(KEY_I));
static_assert(int(key::j) == int(KEY_J));
static_assert(int(key::k) == int(KEY_K));
static_assert(int(key::l) == int(KEY_L));
static_assert(int(key::m) == int(KEY_M));
static_assert(int(key::n) == int(KEY_N));
static_assert(int(key::o) == int(KEY_O));
static_assert(int(key::p) == int(KEY_P));
static_assert(int(key::q) == int(KEY_Q));
static_assert(int(key::r) == int(KEY_R));
static_assert(int(key::s) == int(KEY_S));
static_assert(int(key::t) == int(KEY_T));
static_assert(int(key::u) == int(KEY_U));
static_assert(int(key::v) == int(KEY_V));
static_assert(int(key::w) == int(KEY_W));
static_assert(int(key::x) == int(KEY_X));
static_assert(int(key::y) == int(KEY_Y));
static_assert(int(key::z) == int(KEY_Z));
static_assert(int(key::num0) == int(KEY_0));
static_assert(int(key::num1) == int(KEY_1));
static_assert(int(key::num2) == int(KEY_2));
static_assert(int(key::num3) == int(KEY_3));
static_assert(int(key::num4) == int(KEY_4));
static_assert(int(key::num5) == int(KEY_5));
static_assert(int(key::num6) == int(KEY_6));
static_assert(int(key::num7) == int(KEY_7));
static_assert(int(key::num8) == int(KEY_8));
static_assert(int(key::num9) == int(KEY_9));
static_assert(int(key::pad0) == int(KEY_0_PAD));
static_assert(int(key::pad1) == int(KEY_1_PAD));
static_assert(int(key::pad2) == int(KEY_2_PAD));
static_assert(int(key::pad3) == int(KEY_3_PAD));
static_assert(int(key::pad4) == int(KEY_4_PAD));
static_assert(int(key::pad5) == int(KEY_5_PAD));
static_assert(int(key::pad6) == int(KEY_6_PAD));
static_assert(int(key::pad7) == int(KEY_7_PAD));
static_assert(int(key::pad8) == int(KEY_8_PAD));
static_assert(int(key::pad9) == int(KEY_9_PAD));
static_assert(int(key::f1) == int(KEY_F1));
static_assert(int(key::f2) == int(KEY_F2));
static_assert(int(key::f3) == int(KEY_F3));
static_assert(int(key::f4) == int(KEY_F4));
static_assert(int(key::f5) == int(KEY_F5));
static_assert(int(key::f6) == int(KEY_F6));
static_assert(int(key::f7) == int(KEY_F7));
static_assert(int(key::f8) == int(KEY_F8));
static_assert(int(key::f9) == int(KEY_F9));
static_assert(int(key::f10) == int(KEY_F10));
static_assert(int(key::f11) == int(KEY_F11));
static_assert(int(key::f12) == int(KEY_F12));
static_assert(int(key::escape) == int(KEY_ESC));
static_assert(int(key::tilde) == int(KEY_TILDE));
static_assert(int(key::minus) == int(KEY_MINUS));
static_assert(int(key::equals) == int(KEY_EQUALS));
static_assert(int(key::backspace) == int(KEY_BACKSPACE));
static_assert(int(key::tab) == int(KEY_TAB));
static_assert(int(key::openbrace) == int(KEY_OPENBRACE));
static_assert(int(key::closebrace) == int(KEY_CLOSEBRACE));
static_assert(int(key::enter) == int(KEY_ENTER));
static_assert(int(key::colon) == int(KEY_COLON));
static_assert(int(key::quote) == int(KEY_QUOTE));
static_assert(int(key::backslash) == int(KEY_BACKSLASH));
static_assert(int(key::backslash2) == int(KEY_BACKSLASH2));
static_assert(int(key::comma) == int(KEY_COMMA));
static_assert(int(key::stop) == int(KEY_STOP));
static_assert(int(key::slash) == int(KEY_SLASH));
static_assert(int(key::space) == int(KEY_SPACE));
static_assert(int(key::insert) == int(KEY_INSERT));
static_assert(int(key::del) == int(KEY_DEL));
static_assert(int(key::home) == int(KEY_HOME));
static_assert(int(key::end) == int(KEY_END));
static_assert(int(key::pgup) == int(KEY_PGUP));
static_assert(int(key::pgdn) == int(KEY_PGDN));
static_assert(int(key::left) == int(KEY_LEFT));
static_assert(int(key::right) == int(KEY_RIGHT));
static_assert(int(key::up) == int(KEY_UP));
static_assert(int(key::down) == int(KEY_DOWN));
static_assert(int(key::slashpad) == int(KEY_SLASH_PAD));
static_assert(int(key::asterisk) == int(KEY_ASTERISK));
static_assert(int(key::minuspad) == int(KEY_MINUS_PAD));
static_assert(int(key::pluspad) == int(KEY_PLUS_PAD));
static_assert(int(key::delpad) == int(KEY_DEL_PAD));
static_assert(int(key::enterpad) == int(KEY_ENTER_PAD));
static_assert(int(key::prtscr) == int(KEY_PRTSCR));
static_assert(int(key::pause) == int(KEY_PAUSE));
static_assert(int(key::lshift) == int(KEY_LSHIFT));
static_assert(int(key::rshift) == int(KEY_RSHIFT));
static_assert(int(key::lcontrol) == int(KEY_LCONTROL));
static_assert(int(key::rcontrol) == int(KEY_RCONTROL));
static_assert(int(key::alt) == int(KEY_ALT));
static_assert(int(key::altgr) == int(KEY_ALTGR));
static_assert(int(key::lwin) == int(KEY_LWIN));
static_assert(int(key::rwin) == int(KEY_RWIN));
static_assert(int(key::menu) == int(KEY_MENU));
static_assert(int(key::scrlock) == int(KEY_SCRLOCK));
static_assert(int(key::numlock) == int(KEY_NUMLOCK));
static_assert(int(key::capslock) == int(KEY_CAPSLOCK));
// Equal ends let a loop up to key::count stay inside latched and the library's key array, both
// KEY_MAX long.
static_assert(int(key::count) == int(KEY_MAX));

// init sets this flag after it has installed the keyboard and mouse, so nothing below asks the
// library for input before then.
static bool real() { return platformstate.initialised; }

// The loops read the key states once a frame, so a tap shorter than a frame
// (press and release between two reads) would be missed. The keyboard handler
// latches every press; a latched key reads as down until the end of the frame
// in which it was read, or of the frame after the press when nothing read it
// (so a press no loop asked about does not turn up frames later).
enum : unsigned char { UNLATCHED = 0, PRESSED = 1, ENDING = 2 };
// Atomic because the keyboard handler may store a press while the main loop reads or ages the same
// entry.
static std::atomic<unsigned char> latched[KEY_MAX];

// Runs inside the library's keyboard handler, so it does no more than one atomic store. A new
// press sets PRESSED again even over ENDING, which gives it a full run of its own.
static void keyevent(int scancode) {
  if (scancode & 0x80) return;  // a release: the latch runs its course
  if (scancode > 0 && scancode < KEY_MAX) latched[scancode].store(PRESSED);
}
// LOCK_FUNCTION in installkeylatch relies on this marker for the end of the handler's code.
END_OF_STATIC_FUNCTION(keyevent)

void installkeylatch() {
  for (auto &l : latched) l.store(UNLATCHED);
  LOCK_VARIABLE(latched);
  LOCK_FUNCTION(keyevent);
  // Hooked up last, after the latches are cleared, so no press is wiped by the loop above.
  keyboard_lowlevel_callback = keyevent;
}

// Moves each latch one step. A tap nobody read goes from PRESSED to ENDING at the first call,
// reads as down through the next frame, and is UNLATCHED at the second call. A tap that keydown
// has read is already ENDING and clears at the first.
void endinputframe() {
  for (auto &l : latched) {
    unsigned char was = ENDING;
    // ENDING is tried first: in the other order one call would take a fresh press through both
    // steps and lose it.
    if (l.compare_exchange_strong(was, UNLATCHED)) continue;
    // The failed exchange wrote the value it found into was, so it has to be set again.
    was = PRESSED;
    l.compare_exchange_strong(was, ENDING);
  }
}

// True if the key is held or has an unexpired latch; codes out of range read as up.
bool keydown(int scancode) {
  if (scancode < 0 || scancode >= KEY_MAX || !real()) return false;
  if (latched[scancode].load() != UNLATCHED) {
    // Reading does not consume the press: further calls in the same frame still see it, and the
    // next endinputframe drops it.
    latched[scancode].store(ENDING);
    return true;
  }
  // The leading :: reaches the library's array, since key alone names this namespace's own key
  // codes. It keeps a held key down after its latch has run out.
  return ::key[scancode] != 0;
}

bool keywaiting() { return real() && keypressed() != 0; }

// Without the :: this would call itself. The library's readkey waits for a key when the buffer is
// empty; keywaiting tells beforehand.
int readkey() { return real() ? ::readkey() : 0; }

void clearkeybuffer() {
  if (real()) clear_keybuf();
}

// For loops that wait without showing a frame: without it a tap once read would stay down on every
// turn.
void nextinput() {
  if (real()) endinputframe();
}

MouseState mouse() {
  if (!real()) return screenmouse(0, 0, 0);
  // Some mouse drivers update the mouse variables only when polled.
  if (mouse_needs_poll()) poll_mouse();
  return screenmouse(mouse_x, mouse_y, mouse_b);
}

// The library counts movement since the previous call, so each call uses it up and a second caller
// in the same frame gets only what came after.
void mousemickeys(int *mx, int *my) {
  int wx = 0, wy = 0;
  if (real()) get_mouse_mickeys(&wx, &wy);
  screenmickeys(wx, wy, mx, my);
}

// Returns the wheel's movement since the last call, as mouse_z is a running position: readings of
// 3 and then 5 give 2, and a turn back gives a negative number.
int mousewheel() {
  static int last = 0;
  if (!real()) return 0;
  if (mouse_needs_poll()) poll_mouse();
  const int now = mouse_z;
  const int clicks = now - last;
  last = now;
  return clicks;
}

// Takes frame coordinates and lands on the top left window pixel of the scaled one: with offsetx
// 20 and scale 3, x = 100 becomes 320.
void positionmouse(int x, int y) {
  if (real())
    position_mouse(platformstate.offsetx + x * platformstate.scale,
                   platformstate.offsety + y * platformstate.scale);
}

}  // namespace platform
