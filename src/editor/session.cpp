#include "editor/session.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/editor.h"
#include "editor/history.h"
#include "editor/walk.h"
#include "platform/input.h"
#include "world/writer.h"

namespace key = platform::key;

SessionKeys sessionkeysheld;

void resetsession() {
  resethistory();
  sessionkeysheld = SessionKeys{};
}

namespace {

bool wentdown(bool &was, bool now) {
  const bool down = now && !was;
  was = now;
  return down;
}

bool eitherdown(int a, int b) { return platform::keydown(a) || platform::keydown(b); }

// The world file as it was, copied aside before it is replaced; false when
// it is there but could not be copied.
bool keepbackup() {
  std::error_code error;
  if (!std::filesystem::exists(WORLDFILE, error)) return true;
  return std::filesystem::copy_file(WORLDFILE, BACKUPFILE,
                                    std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace

void sessionkeys() {
  commitchanges();
  SessionKeys &held = sessionkeysheld;
  const bool ctrl = eitherdown(key::lcontrol, key::rcontrol);
  const bool shift = eitherdown(key::lshift, key::rshift);
  const bool z = platform::keydown(key::z);
  if (wentdown(held.undo, ctrl && z && !shift)) notice("%s", undo() ? "Undone" : "Nothing to undo");
  if (wentdown(held.redo, ctrl && (platform::keydown(key::y) || (z && shift))))
    notice("%s", redo() ? "Redone" : "Nothing to redo");
  if (wentdown(held.save, ctrl && platform::keydown(key::s))) saveworldnow();
  if (wentdown(held.walk, platform::keydown(key::f5))) walkworld();
}

void saveworldnow() {
  if (!keepbackup()) {
    notice("test.txt.bak could not be written: nothing saved");
    return;
  }
  writeworld(WORLDFILE, editor.textured->camera);
  marksaved();
  notice("Saved test.txt");
}

void rescueedits(StatusExit &failure) {
  if (!editor.textured || !unsaved()) return;
  try {
    writeworld(RESCUEFILE, editor.textured->camera);
    failure.message += std::string("; the edits were written to ") + RESCUEFILE;
  } catch (const StatusExit &again) {
    failure.message += std::string("; the edits could not be written to ") + RESCUEFILE +
                       " either: " + again.message;
  }
}

std::string rescueforlostdisplay() {
  StatusExit said{"", EXIT_FAILED, {}};
  rescueedits(said);
  return said.message;
}

void runwithrescue(void (*turn)()) {
  try {
    for (;;) turn();
  } catch (StatusExit &failure) {
    if (failure.status != EXIT_DONE) rescueedits(failure);
    throw;
  }
}
