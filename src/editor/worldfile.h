// Which file the editor writes: "test.txt" in the current folder, or the
// world named on the command line (ostrel --editor WORLD), or a name given
// with Ctrl+Shift+S. The file it replaces is kept beside it with ".bak".
#pragma once

#include <string>

// The file Ctrl+S and Escape write.
const std::string &editorfile();
// The copy of the file written before it is replaced: the name with ".bak".
std::string editorbackupfile();
// Whether the file is the one named for this run rather than "test.txt"; a
// named file keeps its backup on Escape too, since it is the user's own.
bool editorfilenamed();
void seteditorfile(const std::string &name);
// Back to "test.txt" (a new run).
void reseteditorfile();

// Ctrl+Shift+S: asks for a new name on the notice line; Enter saves the
// world under it (its previous version kept as NAME.bak), and from then on
// Ctrl+S and Escape write it; Escape saves nothing.
void saveas();
// Once a turn: Ctrl+Shift+S, once per press.
void saveaskeys();
// The prompt drawn on the notice line while a new name is typed; null when none.
const char *saveasprompt();
