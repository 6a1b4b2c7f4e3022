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

// Session keys held at the last turn: a key acts when it goes down.
struct SessionKeys {
  bool undo = false, redo = false, save = false, walk = false;
};
extern SessionKeys sessionkeysheld;

// Empties the history and forgets the keys held.
void resetsession();

// Called once at the start of every editor turn: keeps the last turn's
// changes in the history, then acts on the session keys, each once per press.
void sessionkeys();

// Writes the world file now, the previous one kept as the backup file.
void saveworldnow();

// When the editor is running with edits not yet saved, writes them to the
// rescue file and says so (or that it could not) in the failure's message.
void rescueedits(StatusExit &failure);

// The rescue of a lost display (platform/endings.h): the edits not yet saved
// written to the rescue file, and what to add to the line saying so.
std::string rescueforlostdisplay();

// Runs turn again and again; a failure that ends it leaves the edits in the
// rescue file first.
[[noreturn]] void runwithrescue(void (*turn)());
