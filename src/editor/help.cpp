/*
 * Shows the help overlay and words the hint for the current mode. helpkeys spots a fresh press of
 * F1 and calls showhelp, which keeps the editor turning in loops of its own until the overlay is
 * closed. Drawing is separate: the editor's status overlay asks helpshown in each redraw and calls
 * drawhelp, so the flag shown is the link between the two.
 */
#include "editor/help.h"

#include "editor/draw.h"
#include "editor/editor.h"
#include "platform/input.h"
#include "video/video.h"
#include "viewer/viewer.h"

namespace key = platform::key;

namespace {

bool shown = false;
// F1's state at the last helpkeys call, kept so that a held key counts as one press.
bool f1held = false;

// The overlay's box and its colours: light text on a dark fill, framed.
constexpr int HELPX = 8, HELPY = 20, LINEHEIGHT = 10;
constexpr uint8_t HELPFILL = 0, HELPFRAME = 250, HELPTEXT = 251;

// Key code 0 is not tested; the scan starts at 1.
bool anykey() {
  for (int k = 1; k < key::count; k++)
    if (platform::keydown(k)) return true;
  return false;
}

}  // namespace

const std::vector<std::string> &helplines() {
  static const std::vector<std::string> lines = {
      "Keys and buttons (any key closes this)",
      "",
      "Buttons: MOVE pans a wire view (a click in the top view picks a sector)",
      "  POLY draws the shape: BOX, WALL or FLOOR (a round room, top view)",
      "  POINT drags a corner or a line  SELECT boxes polys: D deletes, T textures",
      "  LIGHT places a light  GRID snaps  SECTORBOUND bounds  INVERT turns faces",
      "  NEW SECTOR adds one  1: right click types the texture number",
      "Mouse: left drags in the mode, right with it sets heights; middle pans;",
      "  the wheel zooms a wire view, scrolls the sector list; title bar drags",
      "  a window, right click on it hides the world; left click in the",
      "  textured view picks the poly under the pointer",
      "Del / Ins  take out / put back the aimed poly   T texture it   P portal",
      "W screenshot   Esc write the world and leave   F5 walk   F2 textures",
      "Ctrl+Z undo  Ctrl+Y redo  Ctrl+S save  Ctrl+Shift+S save as",
      "= -  zoom   Home whole world   End centre on the current sector",
      "[ ]  grid size   PgUp PgDn  scroll the list (with Ctrl: to its ends)",
      "/  find a sector by name   C  the sector the textured camera is in",
      "Arrows move the current sector a grid step; Alt+drag (or Ctrl+drag) too",
      "Ctrl+C Ctrl+V copy and paste it   Ctrl+Del delete it (Y to confirm)",
      "L  the next warning of the world's checks   F1  this help",
  };
  return lines;
}

// Empty while no mode is set. The shape matters only in POLY, where anything but WALL and FLOOR
// gets the box hint.
std::string modehint() {
  const Button *m = editor.mode, *s = editor.shape;
  std::string hint;
  if (!m) return hint;
  if (m == editor.move) hint = "drag to pan the view; click in the top view to pick a sector";
  else if (m == editor.point) hint = "drag a corner or a line to move it; D puts it back";
  else if (m == editor.select) hint = "drag a box round polys; D deletes them, T textures them";
  else if (m == editor.light) hint = "click in the top view to place a light; drag to move it";
  else if (m == editor.poly && s == editor.wall)
    hint = "drag to draw a wall; right button for its height";
  else if (m == editor.poly && s == editor.floor)
    hint = "drag in the top view for a round room; right button for height";
  else if (m == editor.poly) hint = "drag to size the box; right button for height";
  return hint + "  (F1: keys)";
}

bool helpshown() { return shown; }

void drawhelp() {
  const std::vector<std::string> &lines = helplines();
  // Room for 78 characters of eight pixels and a margin of four on each side, so a longer help
  // line would run over the frame. The height follows the number of lines: 20 lines give 208
  // pixels.
  const int w = 78 * 8 + 8, h = int(lines.size()) * LINEHEIGHT + 8;
  fillrect(int16_t(HELPX), int16_t(HELPY), int16_t(HELPX + w), int16_t(HELPY + h), HELPFILL);
  drawrect(int16_t(HELPX), int16_t(HELPY), int16_t(HELPX + w), int16_t(HELPY + h), HELPFRAME);
  for (size_t i = 0; i < lines.size(); i++)
    drawtext(HELPX + 4, HELPY + 4 + int(i) * LINEHEIGHT, HELPTEXT, lines[i].c_str());
}

// Returns only once the overlay is closed and every key and button is up again; each wait runs
// editorturn, which keeps input and picture going.
void showhelp() {
  shown = true;
  windows.capture = 1;
  // F1 itself must be let go before a key closes the overlay.
  while (platform::keydown(key::f1)) editorturn();
  while (!anykey() && !mouseinput.leftbutton && !mouseinput.rightbutton) editorturn();
  // Cleared before the last wait, so the overlay vanishes at once even while the closing key is
  // still held.
  shown = false;
  // The key that closed it (Escape above all) acts no further.
  while (anykey() || mouseinput.leftbutton || mouseinput.rightbutton) editorturn();
  windows.capture = 0;
  platform::clearkeybuffer();
  dirtyall();
}

void helpkeys() {
  const bool f1 = platform::keydown(key::f1);
  const bool down = f1 && !f1held;
  // Stored before showhelp runs. That call returns with F1 released, so closing the overlay with
  // F1 does not open it again.
  f1held = f1;
  if (down) showhelp();
}

void resethelp() { shown = f1held = false; }
