// The world's checks in the editor: L runs them on the world being edited
// and shows the next warning (the first again after the last), one press
// each, with the poly it is about aimed at and its sector current, or the
// light it is about in the middle of the wire views.
#pragma once

#include <string>

// Runs the checks and shows the next warning; returns it ("" for none).
std::string nextwarning();
// The warning shown, drawn below the status line while it lasts; "" for none.
const std::string &shownwarning();
// Draws the warning shown, wrapped, from row y of the frame buffer.
void drawwarning(int y);
// Once a turn: L, once per press.
void checkkeys();
void resetchecks();
