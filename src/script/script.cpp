#include "script/script.h"

// The script machine is not built yet: compiled scripts are kept in the
// instance list but do not run.

Scripts scripts;
Machine machine;

void emptyscriptlist() { scripts.list = scripts.tail = nullptr; }

void runscript(Script *) {}

void freescripts() {
  Script *s = scripts.list;
  while (s) {
    Script *next = s->next;
    delete[] s->code;
    delete s;
    s = next;
  }
  scripts = Scripts{};
}

void resetscripttables() {
  freescripts();
  scripttables = ScriptTables{};
  machine = Machine{};
}
