#include "editor/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/savefile.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/walk.h"
#include "editor/worldfile.h"
#include "platform/clock.h"
#include "platform/endings.h"
#include "platform/input.h"
#include "world/writer.h"

namespace key = platform::key;

SessionKeys sessionkeysheld;
Leaving leaving;
Autosaving autosaving;
Backup backup;

void resetsession() {
  resethistory();
  sessionkeysheld = SessionKeys{};
  leaving = Leaving{};
  autosaving = Autosaving{platform::microseconds()};
  backup = Backup{};
}

namespace {

// True only on the turn a key goes down; it must run every turn, since was also records the
// release.
bool wentdown(bool &was, bool now) {
  const bool down = now && !was;
  was = now;
  return down;
}

bool eitherdown(int a, int b) { return platform::keydown(a) || platform::keydown(b); }

// The world file as it was, copied aside before it is replaced (under a
// temporary name, so a failed copy leaves the previous backup whole); "" when
// done or there is none, else why not.
std::string keepbackup() {
  if (editorfilenamed() && backup.kept) return "";
  std::error_code error;
  if (!std::filesystem::exists(editorfile(), error)) return "";
  std::string why = copysaved(editorfile(), editorbackupfile());
  if (why.empty()) backup.kept = true;
  return why;
}

// Whether a write failed for want of a place to write (not for what the
// world holds): the rescue then tries the user's own state folder.
bool placefailed(const std::string &message) { return message.rfind(WORLDWRITEFAILED, 0) == 0; }

// Tries to write the edits to name; "" when written, else the writer's message.
std::string writeedits(const std::string &name) {
  try {
    writeworld(name.c_str(), editor.textured->camera);
    return "";
  } catch (const StatusExit &failed) {
    return failed.message;
  }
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
  // Ctrl+Shift+S is Save as (worldfile.h).
  if (wentdown(held.save, ctrl && !shift && platform::keydown(key::s))) saveworldnow();
  if (wentdown(held.walk, platform::keydown(key::f5))) walkworld();
  autosave();
}

void autosave() {
  if (settings.autosave <= 0 || !editor.textured) return;
  const long long now = platform::microseconds();
  if (now - autosaving.since < settings.autosave * 1000000LL) return;
  autosaving.since = now;
  if (!unsaved()) return;
  if (const std::string why = writeedits(AUTOSAVEFILE); !why.empty())
    notice("The autosave failed: %s", why.c_str());
  else notice("Autosaved the edits to %s", AUTOSAVEFILE);
}

// The edits are in the world file: an autosave would only be older.
void dropautosave() { std::remove(AUTOSAVEFILE); }

// A rescue file another run left: named at start, since a second rescue
// goes under a name of its own and the first would go unseen.
bool tellofrescue() {
  std::error_code error;
  if (!std::filesystem::exists(RESCUEFILE, error)) return false;
  notice("%s holds edits an earlier run could not save\nto open it: ostrel %s --editor", RESCUEFILE,
         RESCUEFILE);
  return true;
}

void tellofautosave() {
  std::error_code error;
  const auto autosaved = std::filesystem::last_write_time(AUTOSAVEFILE, error);
  if (error) {
    tellofrescue();
    return;
  }
  const auto world = std::filesystem::last_write_time(settings.worldfile, error);
  if (!error && !settings.blankwld && world >= autosaved) {
    tellofrescue();
    return;
  }
  notice("%s holds edits newer than %s\nto open it: ostrel %s --editor", AUTOSAVEFILE,
         settings.blankwld ? "a blank world" : settings.worldfile, AUTOSAVEFILE);
}

bool saveworldnow() {
  if (const std::string why = keepbackup(); !why.empty()) {
    notice("%s could not be written: nothing saved\n%s", editorbackupfile().c_str(), why.c_str());
    return false;
  }
  if (const std::string why = writeedits(editorfile()); !why.empty()) {
    notice("%s\nnothing saved; the editor goes on", why.c_str());
    return false;
  }
  marksaved();
  dropautosave();
  notice("Saved %s", editorfile().c_str());
  return true;
}

std::string statefolder() {
  const char *state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/ostrel";
  const char *home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/state/ostrel";
}

std::string rescuename(const std::string &folder) {
  const std::string base = folder.empty() ? "" : folder + "/";
  std::error_code error;
  if (!std::filesystem::exists(base + RESCUEFILE, error)) return base + RESCUEFILE;
  // test.rescue.txt is taken: test.rescue-2.txt, test.rescue-3.txt, ...
  const std::string stem(RESCUEFILE, std::strlen(RESCUEFILE) - 4);
  for (int n = 2; n < MAXRESCUES; n++) {
    std::string name = base + stem + "-" + std::to_string(n) + ".txt";
    if (!std::filesystem::exists(name, error)) return name;
  }
  return base + stem + "-" + std::to_string(MAXRESCUES) + ".txt";
}

void rescueedits(StatusExit &failure) {
  if (!editor.textured || !unsaved()) return;
  const std::string here = rescuename("");
  const std::string why = writeedits(here);
  if (why.empty()) {
    failure.message += "; the edits were written to " + here;
    return;
  }
  if (placefailed(why)) {
    std::error_code error;
    std::filesystem::create_directories(statefolder(), error);
    const std::string elsewhere = rescuename(statefolder());
    if (writeedits(elsewhere).empty()) {
      failure.message += "; the edits were written to " + elsewhere;
      return;
    }
  }
  failure.message += "; the edits could not be written to " + here + " either: " + why;
}

bool leaveasked() {
  const bool escape = wentdown(leaving.held, platform::keydown(key::escape));
  if (platform::takeclose()) return true;
  return escape && !(leaving.closesfirst && leaving.closesfirst());
}

void leaveeditor() {
  const long long now = platform::microseconds();
  // Asked again soon after a write that failed: the user would rather go, the
  // edits kept in the rescue file (runwithrescue writes it).
  if (leaving.failedat >= 0 && now - leaving.failedat <= LEAVEAGAINUS)
    statusexit("%s", leaving.failure.c_str());
  // A file named for the run is the user's own: its previous version is kept,
  // as Ctrl+S keeps it; "test.txt" is written as it always was.
  std::string why = editorfilenamed() ? keepbackup() : "";
  if (why.empty()) why = writeedits(editorfile());
  if (!why.empty()) {
    leaving.failedat = now;
    leaving.failure = why;
    notice("%s\nEscape again within %lld s leaves, the edits kept in %s", why.c_str(),
           LEAVEAGAINUS / 1000000, rescuename("").c_str());
    return;
  }
  dropautosave();
  reseteditor();
  statusdone("Editor completed succesfully");
}

std::string rescueforlostdisplay() {
  editorworldback();
  if (!editor.textured || !unsaved()) return "";
  StatusExit said{"", EXIT_FAILED, {}};
  rescueedits(said);
  return said.message;
}

void runwithrescue(void (*turn)()) {
  try {
    for (;;) turn();
  } catch (StatusExit &failure) {
    if (failure.status != EXIT_DONE) rescueedits(failure);
    // Rethrows the same object, caught by reference, so the added text goes with it.
    throw;
  }
}
