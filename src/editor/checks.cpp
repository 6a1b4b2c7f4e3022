/*
 * Steps through the model's warnings in the editor, one for each press of L. checkkeys calls
 * nextwarning, which selects the poly or centres the views on the light concerned and keeps the
 * text that drawwarning prints while the notice lasts.
 */
#include "editor/checks.h"

#include <vector>

#include "editor/editor.h"
#include "editor/navigate.h"
#include "editor/pick.h"
#include "platform/input.h"
#include "render/render.h"
#include "video/video.h"
#include "world/lint.h"

namespace {

size_t next = 0;  // the place of the warning the next press shows
std::string shown;
bool lheld = false;

}  // namespace

std::string nextwarning() {
  const std::vector<ModelWarning> warnings = modelwarnings();
  if (warnings.empty()) {
    next = 0;
    shown.clear();
    notice("The checks find nothing to warn about");
    return "";
  }
  // The list is made anew at each press and may have shrunk; past its end the round starts over,
  // so after 3 of 3 comes 1.
  if (next >= warnings.size()) next = 0;
  const ModelWarning &w = warnings[next];
  notice("Warning %zu of %zu (L: the next)", next + 1, warnings.size());
  next++;
  shown = w.text;
  if (w.poly) {
    Poly *p = const_cast<Poly *>(w.poly);
    if (Sector *s = sectorofpoly(p)) makecurrent(s);
    render.aimpoly = p;
    aimpicked = true;
  }
  if (w.light >= 0 && w.light < model.lightcount) {
    const Light &l = model.lights[w.light];
    for (Window *v : {editor.top, editor.front}) {
      if (!v) continue;
      // The top view looks along y, so it is centred by x and z, the other by x and y.
      if (v->kind == KIND_TOP) v->camera.x = l.x, v->camera.z = l.z;
      else v->camera.x = l.x, v->camera.y = l.y;
    }
  }
  dirtyall();
  return shown;
}

const std::string &shownwarning() { return shown; }

void drawwarning(int y) {
  if (shown.empty() || editor.noticeframes <= 0) return;
  // Characters are taken as 8 pixels wide: a 320 pixel frame gives rows of 40.
  const size_t perline = frameview.framewidth / 8;
  for (size_t at = 0; at < shown.size() && y + 8 <= int(frameview.frameheight);
       at += perline, y += 10)
    drawtext(0, y, 251, shown.substr(at, perline).c_str());
}

void checkkeys() {
  const bool ctrl =
      platform::keydown(platform::key::lcontrol) || platform::keydown(platform::key::rcontrol);
  const bool l = platform::keydown(platform::key::l) && !ctrl;
  if (l && !lheld) nextwarning();
  // Remembering the key's state makes a held L count once.
  lheld = l;
}

void resetchecks() {
  next = 0;
  shown.clear();
  lheld = false;
}
