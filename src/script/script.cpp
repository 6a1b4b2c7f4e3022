// The script instance list, and the function table: the built-ins, registered
// once at start-up, and found by name when compiling and by number (their
// index) when running.
#include "script/script.h"

#include <cstring>

#include "script/machine.h"

Scripts scripts;
ScriptTables scripttables;

// The order of the array gives each built-in its number, and call instructions carry that number,
// so reordering entries changes what compiled code calls.
void registerbuiltins() {
  struct Builtin {
    const char *name;
    BuiltinAction action;
  };
  static constexpr Builtin builtins[] = {
      {"sincrot", addrot}, {"sdecrot", subrot}, {"sincpos", addpos}, {"sdecpos", subpos}};
  scripttables.functions = {};
  scripttables.functioncount = 0;
  for (const Builtin &b : builtins) {
    Function &f = scripttables.functions[scripttables.functioncount];
    // strcpy checks no length, so a name here may have at most SCRIPTNAMESIZE characters.
    std::strcpy(f.name, b.name);
    f.action = b.action;
    f.number = scripttables.functioncount++;
  }
}

int32_t findfunction(const char *name) {
  for (int32_t i = 0; i < scripttables.functioncount; i++)
    if (std::strcmp(scripttables.functions[i].name, name) == 0)
      return scripttables.functions[i].number;
  return -1;
}

const Function *functionnumbered(int32_t number) {
  if (number < 0 || number >= scripttables.functioncount) return nullptr;
  return &scripttables.functions[number];
}

void emptyscriptlist() { scripts.list = scripts.tail = nullptr; }

void freescripts() {
  Script *s = scripts.list;
  while (s) {
    // The link is read before the delete, since it lives in the record being freed.
    Script *next = s->next;
    delete[] s->code;
    delete s;
    s = next;
  }
  scripts = Scripts{};
}

void resetscripttables() {
  freescripts();
  // This drops the built-ins too, so registerbuiltins must run again before functions can be
  // found.
  scripttables = ScriptTables{};
  machine = Machine{};
}
