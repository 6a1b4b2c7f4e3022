#include "script/script.h"

// The script compiler and machine are not built yet: the instance list stays
// empty, so there is nothing to register, run or free beyond the list itself.

Scripts scripts;

void registerbuiltins() {}

void emptyscriptlist() { scripts.list = scripts.tail = nullptr; }

void runscript(Script *) {}

void freescripts() {
  Script *s = scripts.list;
  while (s) {
    Script *next = s->next;
    delete s;
    s = next;
  }
  scripts = Scripts{};
}
