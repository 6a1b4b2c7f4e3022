// The script compiler: turns a script file into the byte code of a Script
// bound to a placement.
#pragma once

#include "script/script.h"

// Compiles the script file into a Script named scriptname bound to the
// placement putobjectname and appends it to the instance list. Clears the text
// console first. Every failure ends the run; a syntax error's message is
// followed by a line "FILE:LINE: in script "NAME"".
void compilescript(const char *filename, const char *putobjectname, const char *scriptname);
// The same without clearing the console; returns the new Script.
Script *compilescriptfile(const char *filename, const char *putobjectname, const char *scriptname);

// Compiles the world file's script statements in file order (through
// compilescript, or without clearing the console when clearing is false),
// marking the one being compiled. Any failure ends the run.
void compilescriptuses(const char *worldfile, bool clearing = true);
