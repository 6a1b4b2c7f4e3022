// What keeps an editing session safe and lets the user try it: undo and redo
// (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z), saving without leaving (Ctrl+S), walking
// the world being built (F5), and the rescue file written when the editor
// ends through a failure with edits not yet saved.
#pragma once

#include <string>

#include "core/statusexit.h"

// The world file the editor writes, the copy of the file it replaces, and
// the file a failure leaves the edits in.
constexpr const char *WORLDFILE = "test.txt";
constexpr const char *BACKUPFILE = "test.txt.bak";
constexpr const char *RESCUEFILE = "test.rescue.txt";
// A rescue never replaces an earlier one: it takes the first free name of
// test.rescue.txt, test.rescue-2.txt, ... up to this number.
constexpr int MAXRESCUES = 1000;
// The rescue file's name in folder ("" for the current one): the first of
// those names that is free.
std::string rescuename(const std::string &folder);
// Where the editor keeps unsaved edits every "autosave" seconds.
constexpr const char *AUTOSAVEFILE = "test.autosave.txt";

// Session keys held at the last turn: a key acts when it goes down.
struct SessionKeys {
  bool undo = false, redo = false, save = false, walk = false;
};
extern SessionKeys sessionkeysheld;

// Leaving the editor (Escape, or the window's close request): the key as it
// was at the last turn, and when and why the last write at leaving failed.
struct Leaving {
  bool held = false;
  long long failedat = -1;  // on the platform's fine clock; -1: none
  std::string failure;
  // Escape first closes what this closes (true when it closed something),
  // and leaves only when nothing was open; the close request always leaves.
  bool (*closesfirst)() = nullptr;
};
extern Leaving leaving;

// The autosave's clock: when the time since the last autosave (or since there
// was nothing to keep) was last started, on the platform's fine clock.
struct Autosaving {
  long long since = 0;
};
extern Autosaving autosaving;

// A world named for the run keeps, as its backup, the file as it was when
// the run began: the backup is made at the first save only, so a second save
// (Ctrl+S, then Escape) never puts the run's own work in place of the
// user's original.
struct Backup {
  bool kept = false;
};
extern Backup backup;
// After a failed write at leaving, asking again within this many
// microseconds leaves all the same, the edits in the rescue file.
constexpr long long LEAVEAGAINUS = 5000000;

// Empties the history and forgets the keys held.
void resetsession();

// Called once at the start of every editor turn: keeps the last turn's
// changes in the history, then acts on the session keys, each once per press.
void sessionkeys();

// Writes the world file now (worldfile.h: "test.txt" unless the run named
// another), the previous one kept as its backup; false when nothing was
// written because the backup could not be made.
bool saveworldnow();

// Called once a turn: every "autosave" seconds while there are unsaved edits,
// writes them to AUTOSAVEFILE and says so on the notice line.
void autosave();
// At the start of the editor: an autosave newer than the world being edited
// is named on the notice line with the command that opens it.
void tellofautosave();

// When the editor is running with edits not yet saved, writes them to the
// rescue file and says so (or that it could not) in the failure's message.
// When the current folder takes nothing, the rescue goes to the user's state
// folder instead (statefolder()).
void rescueedits(StatusExit &failure);
// $XDG_STATE_HOME/ostrel, else ~/.local/state/ostrel.
std::string statefolder();

// Whether Escape went down since the last turn, or the window's close was asked.
bool leaveasked();
// Escape's ending: writes the world file and ends the run. A write that fails
// is said on the notice line and the editor goes on; asked again within
// LEAVEAGAINUS, it ends through a failure, which leaves the edits in the
// rescue file.
void leaveeditor();

// The rescue of a lost display (platform/endings.h): the edits not yet saved
// written to the rescue file, and what to add to the line saying so.
std::string rescueforlostdisplay();

// Runs turn again and again; a failure that ends it leaves the edits in the
// rescue file first.
[[noreturn]] void runwithrescue(void (*turn)());
