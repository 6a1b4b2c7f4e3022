// What the X11 window tells the desktop about itself (internal to the Allegro
// back end): its class "ostrel", so that the desktop matches it with the
// program's desktop entry and icon, its title, and the process that owns it.
#pragma once

namespace platform::xwindow {

// Before allegro_init: the class and instance name of every window the
// library makes.
void nameclass();

// After a mode is set: the class again, _NET_WM_PID and the title last given.
void dress();

// The window's title from now on (the world's name).
void settitle(const char *title);

// The window may be resized down to minwidth x minheight and up to any size
// (the library makes its windows of one fixed size).
void resizable(int minwidth, int minheight);

// Asks the window manager to show the window over the whole screen, without
// its frame, or to stop doing so; without a window manager the window is
// moved to the screen's corner.
void fullscreen(bool on);

// The window's size now; false when there is no window to ask.
bool size(int &width, int &height);

}  // namespace platform::xwindow
