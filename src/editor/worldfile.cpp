#include "editor/worldfile.h"

#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "editor/session.h"
#include "editor/windows.h"
#include "platform/input.h"
#include "video/video.h"

namespace key = platform::key;

namespace {

std::string file = WORLDFILE;
bool named = false;
bool held = false;
char typed[200] = {};
bool prompting = false;

}  // namespace

const std::string &editorfile() { return file; }
std::string editorbackupfile() { return file + ".bak"; }
bool editorfilenamed() { return named; }

void seteditorfile(const std::string &name) {
  file = name;
  named = true;
  backup = Backup{};  // a file of its own keeps its own original
}

void reseteditorfile() {
  file = WORLDFILE;
  named = false;
  held = prompting = false;
}

const char *saveasprompt() { return prompting ? typed : nullptr; }

// Reads a name typed on the notice line: true with Enter, false with Escape.
bool typednameentry() {
  windows.capture = 1;
  platform::removekeyboard();
  platform::clearkeyboardstatusbyte();
  platform::clearkeybuffer();  // the S that asked for it
  std::string name;
  bool kept = false;
  for (;;) {
    const int c = platform::keywaiting() ? platform::readkey() & 0xff : -1;
    if (c == 13) {
      kept = true;
      break;
    }
    if (c == 27) break;
    if (c == 8 && !name.empty()) name.pop_back();
    if (c >= 32 && c < 127 && name.size() + 1 < sizeof typed) name.push_back(char(c));
    std::snprintf(typed, sizeof typed, "%s_", name.c_str());
    clearframebuffer();  // the prompt and the windows drawn afresh, as every turn
    editorturn();
  }
  std::snprintf(typed, sizeof typed, "%s", name.c_str());
  // Escape, above all, must not reach the editor's own keys.
  while (platform::keydown(key::escape) || platform::keydown(key::enter)) editorturn();
  platform::installkeyboard();
  windows.capture = 0;
  return kept;
}

void saveas() {
  prompting = true;
  typed[0] = '\0';
  const bool kept = typednameentry();
  prompting = false;
  // Escape, or a name of only blanks: nothing is saved.
  std::string name = typed;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!kept || name.empty()) {
    notice("Save as: nothing saved; Ctrl+S writes %s", file.c_str());
    return;
  }
  const std::string before = file;
  const bool wasnamed = named;
  seteditorfile(name);
  if (!saveworldnow()) {
    file = before;
    named = wasnamed;
  }
}

void saveaskeys() {
  const bool ctrl = platform::keydown(key::lcontrol) || platform::keydown(key::rcontrol);
  const bool shift = platform::keydown(key::lshift) || platform::keydown(key::rshift);
  const bool now = ctrl && shift && platform::keydown(key::s);
  const bool down = now && !held;
  held = now;
  if (down) saveas();
}
