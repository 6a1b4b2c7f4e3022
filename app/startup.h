// The start-up sequence and the endings of a run.
#pragma once

#include <string>

// Runs the program from the first start-up step to its ending, then performs
// the shutdown. Returns the text the run ends with, to be printed on standard
// output (the status exit's message and banner, or a reader's abort text).
std::string runengine();

// The steps of the start-up sequence; ends by throwing StatusExit or
// SyntaxAbort, never by returning normally.
[[noreturn]] void startup();

// The start-up's tables and buffers (loadtables), then the texture sheet and
// the program palette from "textest3.pcx".
void loadassets();

// Shutdown in order: display to text mode, keyboard status byte, worlds,
// scripts, frame buffer and tables. Safe to call more than once.
void shutdownprogram();

// What a status exit prints: the message, two line breaks, the banner.
std::string statusreport(const std::string &message);
