// Help: F1 shows every key and button over the windows until a key or a
// mouse button is pressed; below the windows the mode's next step is named
// whenever no notice is shown.
#pragma once

#include <string>
#include <vector>

// The lines of the help overlay.
const std::vector<std::string> &helplines();
// What the current mode and shape do next, for the notice line.
std::string modehint();
// F1 pressed: the overlay until a key (or a mouse button) is pressed.
void showhelp();
// Whether the overlay is up (the editor's overlay draws it).
bool helpshown();
void drawhelp();
// Once a turn: F1, once per press.
void helpkeys();
void resethelp();
