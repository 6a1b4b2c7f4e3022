// Object scripts: the instance list the viewer runs once per frame.
#pragma once

#include "core/world.h"

struct Script {
  PutObject *object = nullptr;
  Script *next = nullptr;
};

struct Scripts {
  Script *list = nullptr, *tail = nullptr;
};
extern Scripts scripts;

// Empties the function table and registers the built-ins.
void registerbuiltins();
// Forgets the instance list without freeing it (start-up, before any script).
void emptyscriptlist();
// Runs one compiled script for one frame.
void runscript(Script *script);
// Frees every script instance with its code and empties the list.
void freescripts();
