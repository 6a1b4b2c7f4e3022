// Keys by name. The values are the keyboard scan codes that keydown() and the
// headless key states are indexed by and that readkey() returns in its high
// byte; they are the graphics library's own numbering (allegro/input.cpp checks
// that).
#pragma once

namespace platform::key {

enum : int {
  a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i = 9, j = 10, k = 11, l = 12, m = 13,
  n = 14, o = 15, p = 16, q = 17, r = 18, s = 19, t = 20, u = 21, v = 22, w = 23, x = 24, y = 25,
  z = 26, num0 = 27, num1 = 28, num2 = 29, num3 = 30, num4 = 31, num5 = 32, num6 = 33, num7 = 34,
  num8 = 35, num9 = 36, pad0 = 37, pad1 = 38, pad2 = 39, pad3 = 40, pad4 = 41, pad5 = 42,
  pad6 = 43, pad7 = 44, pad8 = 45, pad9 = 46, f1 = 47, f2 = 48, f3 = 49, f4 = 50, f5 = 51,
  f6 = 52, f7 = 53, f8 = 54, f9 = 55, f10 = 56, f11 = 57, f12 = 58, escape = 59, tilde = 60,
  minus = 61, equals = 62, backspace = 63, tab = 64, openbrace = 65, closebrace = 66, enter = 67,
  colon = 68, quote = 69, backslash = 70, backslash2 = 71, comma = 72, stop = 73, slash = 74,
  space = 75, insert = 76, del = 77, home = 78, end = 79, pgup = 80, pgdn = 81, left = 82,
  right = 83, up = 84, down = 85, slashpad = 86, asterisk = 87, minuspad = 88, pluspad = 89,
  delpad = 90, enterpad = 91, prtscr = 92, pause = 93, lshift = 115, rshift = 116,
  lcontrol = 117, rcontrol = 118, alt = 119, altgr = 120, lwin = 121, rwin = 122, menu = 123,
  scrlock = 124, numlock = 125, capslock = 126,
  count = 127,  // scan codes run from 1 to count - 1
};

}  // namespace platform::key
